#include "app.h"

#include "main/splash_view.h"

#include <QVBoxLayout>

App::App(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("App"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SplashView(this));
}
