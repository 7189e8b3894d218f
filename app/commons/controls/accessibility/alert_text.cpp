/*
 * Marks labels through a dynamic property and shows messages in them, raising an alert event when
 * a text appears.
 */
#include "commons/controls/accessibility/alert_text.h"

#include <QAccessible>
#include <QLabel>

namespace {
constexpr const char* alertProperty = "quorixAlertText";
}

namespace AlertText {

void mark(QLabel* label)
{
    label->setProperty(alertProperty, true);
}

bool isMarked(const QLabel* label)
{
    return label->property(alertProperty).toBool();
}

void show(QLabel* label, const std::optional<QString>& message)
{
    const QString text = message.value_or(QString());
    // Compared before the label is updated: repeating a message in a shown label raises no alert,
    // repeating it in a hidden one does.
    const bool changed = text != label->text() || label->isHidden();
    label->setText(text);
    label->setVisible(!text.isEmpty());
    if (changed && !text.isEmpty()) {
        QAccessibleEvent event(label, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace AlertText
