#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The tick state of one check box; a locked one keeps its value against clicks.
class CheckBoxController : public QObject {
    Q_OBJECT
public:
    explicit CheckBoxController(std::optional<bool> initialValue = false, bool isLocked = false,
                                std::optional<QString> isLockedMessage = std::nullopt,
                                QObject* parent = nullptr);

    std::optional<bool> value() const { return value_; }
    std::optional<bool> initialValue() const { return initialValue_; }
    bool isLocked() const { return isLocked_; }
    std::optional<QString> isLockedMessage() const { return isLockedMessage_; }
    bool hasChanged() const { return value_ != initialValue_; }

    void setValue(std::optional<bool> value);
    // The current value becomes the initial one: the box no longer counts as changed.
    void acceptValue() { initialValue_ = value_; }

signals:
    void changed();

private:
    std::optional<bool> value_;
    std::optional<bool> initialValue_;
    bool isLocked_;
    std::optional<QString> isLockedMessage_;
};
