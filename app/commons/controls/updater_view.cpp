/*
 * Keeps a single child widget in a layout without margins and replaces it with a fresh one from
 * the build function on each change.
 */
#include "commons/controls/updater_view.h"

#include "commons/controls/updater.h"

#include <QHBoxLayout>

UpdaterView::UpdaterView(Updater* updater, std::function<QWidget*(const QVariant&)> build,
                         QWidget* parent)
    : QWidget(parent)
    , build_(std::move(build))
{
    setObjectName(QStringLiteral("UpdaterView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(updater, &Updater::changed, this, &UpdaterView::rebuild);
    rebuild(updater->value());
}

void UpdaterView::rebuild(const QVariant& value)
{
    // Deleting the old view also takes it out of the layout; on the first call the pointer is null
    // and nothing happens.
    delete content_;
    content_ = build_(value);
    // A build function that returns null leaves the view empty.
    if (content_)
        layout()->addWidget(content_);
}
