/*
 * Chooses the accessible interface for a widget by trying the kit's control types one after
 * another; the first match decides, and null leaves the widget to Qt's other factories. Small
 * interfaces that add only a role, a name or a few state flags are defined here, and the rest have
 * classes of their own. Line edits, labels and card headers cannot be told by type alone, so they
 * are also tested by where they sit or what they show.
 */
#include "commons/controls/accessibility/accessible_interfaces.h"

#include "commons/controls/accessibility/accessible_data_table.h"
#include "commons/controls/accessibility/accessible_form_field.h"
#include "commons/controls/accessibility/accessible_link_label.h"
#include "commons/controls/accessibility/accessible_panel_header.h"
#include "commons/controls/accessibility/accessible_pressable.h"
#include "commons/controls/accessibility/accessible_rail_item.h"
#include "commons/controls/accessibility/alert_text.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_navigation_rail_item.h"
#include "commons/controls/custom_radio.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/expansion_tile_card.h"
#include "commons/controls/text_form_input.h"
#include "commons/controls/toast.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// A toast: an alert named by its title, described by its message.
class AccessibleToast : public QAccessibleWidget {
public:
    explicit AccessibleToast(Toast* toast)
        : QAccessibleWidget(toast, QAccessible::AlertMessage)
    {
    }
};

// A line that reports why a form was refused, named by its text.
class AccessibleAlertText : public QAccessibleWidget {
public:
    explicit AccessibleAlertText(QLabel* label)
        : QAccessibleWidget(label, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // The label's current text is read on each call, so a changed message is named correctly;
        // a name set on the widget takes precedence.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// A radio of a multiple-choice question, checked while its answer is the one chosen.
class AccessibleRadio : public AccessiblePressable {
public:
    // The callback clicks the radio itself, so choosing an answer through a reader takes the
    // control's own click path.
    explicit AccessibleRadio(CustomRadio* radio)
        : AccessiblePressable(radio, QAccessible::RadioButton, [radio] { radio->click(); })
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = AccessiblePressable::state();
        state.checkable = true;
        // Asked of the radio each time and not stored, so it cannot lag behind the selection.
        state.checked = static_cast<CustomRadio*>(widget())->isSelected();
        return state;
    }
};

// The standard dialog: a modal dialog named by its title.
class AccessibleModal : public QAccessibleWidget {
public:
    explicit AccessibleModal(DefaultModal* modal)
        : QAccessibleWidget(modal, QAccessible::Dialog)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

// Climbs to the nearest TextFormInput, which settles the matter: if its line edit is a different
// one, the result is null and the climb does not go on to outer inputs.
TextFormInput* owningInput(QLineEdit* edit)
{
    for (QWidget* ancestor = edit->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* input = qobject_cast<TextFormInput*>(ancestor))
            return input->lineEdit() == edit ? input : nullptr;
    return nullptr;
}

} // namespace

// The class name is ignored because qobject_cast also accepts subclasses. The caller takes over
// the returned object.
QAccessibleInterface* kitAccessibleInterface(const QString&, QObject* object)
{
    // The static_cast below is valid only for widgets, and Qt may ask about other objects too.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* radio = qobject_cast<CustomRadio*>(widget))
        return new AccessibleRadio(radio);
    if (auto* item = qobject_cast<CustomNavigationRailItem*>(widget))
        return new AccessibleRailItem(item);
    if (auto* table = qobject_cast<CustomDataTable*>(widget))
        return new AccessibleDataTable(table);
    if (auto* modal = qobject_cast<DefaultModal*>(widget))
        return new AccessibleModal(modal);
    if (auto* toast = qobject_cast<Toast*>(widget))
        return new AccessibleToast(toast);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        TextFormInput* input = owningInput(edit);
        // A line edit outside a form input gets null, and so keeps Qt's standard interface.
        return input ? new AccessibleFormField(edit, input) : nullptr;
    }
    // Tested before the alert mark, so a marked label that also shows links keeps them reachable
    // as children.
    if (auto* label = qobject_cast<QLabel*>(widget);
        label && AccessibleLinkLabel::showsLinks(label))
        return new AccessibleLinkLabel(label);
    if (auto* label = qobject_cast<QLabel*>(widget); label && AlertText::isMarked(label))
        return new AccessibleAlertText(label);
    // Any widget can serve as a header, so it is recognised by its parent card naming it as such.
    // A widget without a parent is harmless here: qobject_cast of null gives null.
    if (auto* card = qobject_cast<ExpansionTileCard*>(widget->parentWidget());
        card && card->header() == widget)
        return new AccessiblePanelHeader(card);
    return nullptr;
}
