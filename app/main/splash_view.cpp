#include "main/splash_view.h"

#include "commons/controls/spinner.h"

#include <QVBoxLayout>

SplashView::SplashView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SplashView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new Spinner(100, 3, this), 0, Qt::AlignCenter);
}
