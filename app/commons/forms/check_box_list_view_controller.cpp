/*
 * Pairs the check box controllers of a list with one error slot each, at the same index in both
 * lists. changed() here reports row errors; a tick is reported by the box's own controller.
 */
#include "commons/forms/check_box_list_view_controller.h"

#include "commons/forms/check_box_controller.h"

#include <algorithm>

// rowErrors_ takes its size from the member controllers_, as the parameter has been moved from by
// then; this relies on controllers_ being declared first.
CheckBoxListViewController::CheckBoxListViewController(QList<CheckBoxController*> controllers,
                                                       QObject* parent)
    : QObject(parent)
    , controllers_(std::move(controllers))
    , rowErrors_(controllers_.size())
{
    for (CheckBoxController* controller : std::as_const(controllers_))
        controller->setParent(this);
}

void CheckBoxListViewController::setRowError(int row, std::optional<QString> error)
{
    // The row must exist, as the index is not checked here; passing none clears its error.
    rowErrors_[row] = std::move(error);
    emit changed();
}

bool CheckBoxListViewController::hasErrors() const
{
    return std::any_of(rowErrors_.begin(), rowErrors_.end(),
                       [](const std::optional<QString>& error) { return error.has_value(); });
}

QList<bool> CheckBoxListViewController::controllersHasChanged() const
{
    QList<bool> changed;
    for (const CheckBoxController* controller : controllers_)
        changed.append(controller->hasChanged());
    return changed;
}
