/*
 * Holds a tick state beside the value it is compared with, and emits changed() only when the state
 * differs. setValue() applies to a locked box too, so code that handles clicks has to ask
 * isLocked() itself.
 */
#include "commons/forms/check_box_controller.h"

CheckBoxController::CheckBoxController(std::optional<bool> initialValue, bool isLocked,
                                       std::optional<QString> isLockedMessage, QObject* parent)
    : QObject(parent)
    , value_(initialValue)
    , initialValue_(initialValue)
    , isLocked_(isLocked)
    , isLockedMessage_(std::move(isLockedMessage))
{
}

void CheckBoxController::setValue(std::optional<bool> value)
{
    if (value == value_)
        return;
    value_ = value;
    emit changed();
}
