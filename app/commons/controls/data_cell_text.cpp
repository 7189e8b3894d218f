#include "commons/controls/data_cell_text.h"

#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>

namespace {
QLabel* centredLabel(const QString& text, const QFont& font, QRgb colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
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
    return centredLabel(text, TextStyles::font(14), Colors::text, parent);
}

QLabel* dataHeadingText(const QString& text, QWidget* parent)
{
    return centredLabel(text, TextStyles::font(14, QFont::DemiBold), Colors::heading, parent);
}
