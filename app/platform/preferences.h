#pragma once

#include <QString>
#include <QVariant>

// Small key-value preferences that survive a restart.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
};
