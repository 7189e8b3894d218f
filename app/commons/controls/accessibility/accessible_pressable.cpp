/*
 * Offers a stored callback as the standard press action of a widget and passes other actions on to
 * QAccessibleWidget.
 */
#include "commons/controls/accessibility/accessible_pressable.h"

AccessiblePressable::AccessiblePressable(QWidget* widget, QAccessible::Role role,
                                         std::function<void()> press)
    : QAccessibleWidget(widget, role)
    , press_(std::move(press))
{
}

QStringList AccessiblePressable::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // A disabled widget or an empty callback offers no press; doAction tests the same two
    // conditions, because the widget may be disabled after the names were read.
    if (press_ && widget()->isEnabled())
        names.prepend(pressAction());
    return names;
}

void AccessiblePressable::doAction(const QString& actionName)
{
    if (actionName == pressAction() && press_ && widget()->isEnabled())
        press_();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList AccessiblePressable::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction())
        return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
