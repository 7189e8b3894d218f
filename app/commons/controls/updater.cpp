/*
 * Holds one value and emits changed() when update() receives a different one; the views from
 * builder() listen to that signal.
 */
#include "commons/controls/updater.h"

#include "commons/controls/updater_view.h"

Updater::Updater(QVariant value, QObject* parent)
    : QObject(parent)
    , value_(std::move(value))
{
}

QVariant Updater::update(const QVariant& value)
{
    const bool differs = value_ != value;
    // Stored before the signal, so a slot that calls value() reads the new one.
    value_ = value;
    if (differs)
        emit changed(value_);
    return value_;
}

QWidget* Updater::builder(std::function<QWidget*(const QVariant&)> build, QWidget* parent)
{
    return new UpdaterView(this, std::move(build), parent);
}
