/*
 * Makes a word-wrapped error label without a parent, which the caller has to place, and leaves
 * showing messages to AlertText.
 */
#include "commons/controls/form_error_line.h"

#include "commons/controls/accessibility/alert_text.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>

QLabel* formErrorLine(const QString& objectName)
{
    auto* line = new QLabel;
    line->setObjectName(objectName);
    line->setFont(TextStyles::font(15));
    line->setWordWrap(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::fieldError));
    line->setPalette(palette);
    // Hidden from the start, so an empty line takes no room in a layout.
    line->setVisible(false);
    AlertText::mark(line);
    return line;
}

void showFormErrorLine(QLabel* line, const std::optional<QString>& message)
{
    AlertText::show(line, message);
}
