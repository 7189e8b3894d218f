/*
 * Builds a label whose colour is set through its palette, not a style sheet, and which takes text
 * selection by mouse and keyboard only when asked.
 */
#include "commons/controls/styled_label.h"

#include <QLabel>

QLabel* styledLabel(const QString& text, const QFont& font, const QColor& colour,
                    Selectable selectable, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    if (selectable == Selectable::yes)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}
