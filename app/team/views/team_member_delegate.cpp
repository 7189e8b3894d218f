/*
 * Paints a cell as text followed by a star when the model marks its index, and leaves other cells
 * to the base delegate. Sizing adds the gap and the star under the same condition as painting, so
 * the text keeps the room it was measured for.
 */
#include "team/views/team_member_delegate.h"

#include "commons/controls/tinted_svg.h"
#include "commons/utils/paged_table_model.h"

#include <QPainter>

namespace {

constexpr QRgb starColour = 0xFFFFC107;
constexpr int starSize = 18;
constexpr int spacing = 6;

bool isManager(const QModelIndex& index)
{
    return index.data(PagedTableModel::markedRole).toBool();
}

} // namespace

void TeamMemberDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    if (!isManager(index)) {
        DataCellDelegate::paint(painter, option, index);
        return;
    }
    // The size hint already includes the gap and the star, so the name gets the cell less 24
    // pixels.
    const QRect cell = centred(option, index, sizeHint(option, index));
    const QRect name = cell.adjusted(0, 0, -(spacing + starSize), 0);
    paintText(painter, name, index.data().toString());
    // right() is the last pixel inside a QRect, hence the + 1: a name ending at pixel 99 puts the
    // star at 106.
    const QRect star(name.right() + 1 + spacing, cell.y() + (cell.height() - starSize) / 2,
                     starSize, starSize);
    painter->drawPixmap(star, tintedSvg(QStringLiteral(":/img/icons/icon--star.svg"),
                                        QColor::fromRgba(starColour), QSize(starSize, starSize)));
}

QSize TeamMemberDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    QSize size = DataCellDelegate::sizeHint(option, index);
    if (isManager(index))
        size.rwidth() += spacing + starSize;
    return size;
}
