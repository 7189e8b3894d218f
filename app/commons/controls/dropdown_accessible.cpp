/*
 * Describes a drop-down's text field to assistive technologies as a combo box. The factory creates
 * the interface for the field, and the label, error and open state are read from the surrounding
 * DropdownMenuLabelVertical at the time of asking, so there is no copy to keep up to date.
 */
#include "commons/controls/dropdown_accessible.h"

#include "commons/controls/dropdown_menu_label_vertical.h"

#include <QLineEdit>

DropdownAccessible::DropdownAccessible(QWidget* edit)
    : QAccessibleWidget(edit, QAccessible::ComboBox)
{
}

QAccessibleInterface* DropdownAccessible::factory(const QString& className, QObject* object)
{
    // The class name is what makes the later casts to QLineEdit valid. Null lets Qt go on to other
    // factories.
    if (className == QLatin1String("DropdownEdit") && object && object->isWidgetType())
        return new DropdownAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

DropdownMenuLabelVertical* DropdownAccessible::dropdown() const
{
    // The field sits inside a container, so the owner is some levels up; callers must cope with
    // null when there is none.
    for (QWidget* ancestor = widget()->parentWidget(); ancestor;
         ancestor = ancestor->parentWidget()) {
        if (auto* found = qobject_cast<DropdownMenuLabelVertical*>(ancestor))
            return found;
    }
    return nullptr;
}

QString DropdownAccessible::text(QAccessible::Text kind) const
{
    const DropdownMenuLabelVertical* owner = dropdown();
    switch (kind) {
    case QAccessible::Name:
        return owner ? owner->label() : QString();
    case QAccessible::Value:
        return static_cast<const QLineEdit*>(widget())->text();
    case QAccessible::Description:
        return owner ? owner->errorText().value_or(QString()) : QString();
    default:
        return QAccessibleWidget::text(kind);
    }
}

QAccessible::State DropdownAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const DropdownMenuLabelVertical* owner = dropdown();
    // A drop-down without filtering has a read-only field and is announced as a plain choice list.
    const bool editable = !static_cast<const QLineEdit*>(widget())->isReadOnly();
    state.editable = editable;
    state.supportsAutoCompletion = editable;
    state.hasPopup = true;
    state.expandable = true;
    state.expanded = owner && owner->isMenuOpen();
    state.collapsed = !state.expanded;
    return state;
}

QStringList DropdownAccessible::actionNames() const
{
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
}

void DropdownAccessible::doAction(const QString& actionName)
{
    // Goes through openMenu, so a disabled drop-down stays closed here too.
    if (actionName == showMenuAction()) {
        if (DropdownMenuLabelVertical* owner = dropdown())
            owner->openMenu();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}
