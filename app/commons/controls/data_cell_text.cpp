/*
 * Builds the text labels for table cells and headings: both functions pick a label type, font and
 * colour and leave the common setup to one helper.
 */
#include "commons/controls/data_cell_text.h"

#include "commons/controls/elided_label.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>

namespace {
QLabel* centredLabel(QLabel* label, const QFont& font, QRgb colour)
{
    // As plain text, a value such as "<b>5</b>" shows its tags instead of being drawn in bold.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    label->setPalette(palette);
    return label;
}
} // namespace

QLabel* dataCellText(const QString& text, QWidget* parent)
{
    // A long value is cut to its column, whole in its tooltip.
    return centredLabel(new ElidedLabel(text, parent), TextStyles::font(14), Colors::text);
}

QLabel* dataHeadingText(const QString& text, QWidget* parent)
{
    return centredLabel(new QLabel(text, parent), TextStyles::font(14, QFont::DemiBold),
                        Colors::heading);
}
