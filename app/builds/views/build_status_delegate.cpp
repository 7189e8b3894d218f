/*
 * Paints status cells as coloured pills straight from the model's data, with no widget per cell.
 * The text comes from the display role and the colour from a separate role; chipSize measures the
 * text in the font that paint uses, so that the hint, the least width and the drawn pill agree.
 */
#include "builds/views/build_status_delegate.h"

#include "builds/models/build.h"
#include "builds/views/status_color.h"
#include "commons/utils/paged_table_model.h"
#include "styles/text_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int horizontalPadding = 12;
constexpr int chipHeight = 26;

QFont chipFont()
{
    return TextStyles::font(13, QFont::DemiBold);
}

// A text 50 pixels wide gives a chip of 50 + 2 * 12 = 74 by 26.
QSize chipSize(const QString& text)
{
    return {QFontMetrics(chipFont()).horizontalAdvance(text) + 2 * horizontalPadding, chipHeight};
}

} // namespace

void BuildStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const QString text = index.data().toString();
    const QRect chip = centred(option, index, chipSize(text));
    const auto colour =
        static_cast<StatusColor>(index.data(PagedTableModel::statusColorRole).toInt());
    // The view goes on using this painter for other cells, so hint, font and pen are put back by
    // restore.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(chip), chip.height() / 2.0, chip.height() / 2.0);
    painter->fillPath(path, colorOf(colour));
    painter->setFont(chipFont());
    painter->setPen(Qt::white);
    painter->drawText(chip, Qt::AlignCenter, text);
    painter->restore();
}

QSize BuildStatusDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return chipSize(index.data().toString());
}

int BuildStatusDelegate::leastWidth(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    return sizeHint(option, index).width();
}
