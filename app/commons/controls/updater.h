#pragma once

#include <QObject>
#include <QVariant>
#include <functional>

class QWidget;

// An observable holder of one value, e.g. the record shown by one table row.
// Views made by builder() redraw themselves whenever the value changes.
class Updater : public QObject {
    Q_OBJECT
public:
    explicit Updater(QVariant value = {}, QObject* parent = nullptr);

    QVariant value() const { return value_; }

    // Stores the value, notifies when it differs from the one held, returns it.
    QVariant update(const QVariant& value);

    // A view showing build(value) for the current value, rebuilt on every change.
    QWidget* builder(std::function<QWidget*(const QVariant&)> build, QWidget* parent = nullptr);

signals:
    void changed(const QVariant& value);

private:
    QVariant value_;
};
