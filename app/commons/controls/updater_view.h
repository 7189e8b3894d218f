#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class Updater;

// Shows the view built from an Updater's value and rebuilds it on each change.
class UpdaterView : public QWidget {
    Q_OBJECT
public:
    UpdaterView(Updater* updater, std::function<QWidget*(const QVariant&)> build,
                QWidget* parent = nullptr);

private:
    void rebuild(const QVariant& value);

    std::function<QWidget*(const QVariant&)> build_;
    QPointer<QWidget> content_;
};
