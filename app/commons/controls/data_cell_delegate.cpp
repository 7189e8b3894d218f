/*
 * Draws a cell as one centred line of text, cut to fit, and tells how much width the cell asks
 * for. A cell that holds a widget is treated apart: no text is painted, and the widget's own hint
 * gives both the wanted and the least width. Painting, measuring and the tooltip test share
 * cellFont(), so they agree on what fits.
 */
#include "commons/controls/data_cell_delegate.h"

#include "commons/controls/custom_data_table.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

QFont cellFont()
{
    return TextStyles::font(14);
}

QString textOf(const QModelIndex& index)
{
    return index.data(Qt::DisplayRole).toString();
}

} // namespace

// Gives null for any other view or no widget at all; the callers then fall back to the plain cell.
const CustomDataTable* DataCellDelegate::tableOf(const QStyleOptionViewItem& option)
{
    return qobject_cast<const CustomDataTable*>(option.widget);
}

QWidget* DataCellDelegate::cellWidget(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const CustomDataTable* table = tableOf(option);
    return table ? table->indexWidget(index) : nullptr;
}

QRect DataCellDelegate::centred(const QStyleOptionViewItem& option, const QModelIndex& index,
                                QSize size)
{
    const CustomDataTable* table = tableOf(option);
    const QRect area = table ? table->contentRect(index) : option.rect;
    // Content never exceeds its area: 80 by 20 in an area 60 by 50 at (100, 0) becomes 60 by 20 at
    // (100, 15).
    size = size.boundedTo(area.size());
    return {area.x() + (area.width() - size.width()) / 2,
            area.y() + (area.height() - size.height()) / 2, size.width(), size.height()};
}

void DataCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const QString text = textOf(index);
    if (text.isEmpty() || cellWidget(option, index))
        return;
    const QFontMetrics metrics(cellFont());
    // The 2 extra pixels match sizeHint(), so a column as wide as its hint shows the text whole.
    paintText(painter,
              centred(option, index, QSize(metrics.horizontalAdvance(text) + 2, metrics.height())),
              text);
}

void DataCellDelegate::paintText(QPainter* painter, const QRect& area, const QString& text)
{
    const QFontMetrics metrics(cellFont());
    // The view uses one painter for many cells, so the font and pen are put back afterwards.
    painter->save();
    painter->setFont(cellFont());
    painter->setPen(QColor::fromRgba(Colors::text));
    painter->drawText(area, Qt::AlignCenter,
                      metrics.elidedText(text, Qt::ElideRight, area.width()));
    painter->restore();
}

QSize DataCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A widget without a size hint reports a width of -1, which is raised to 0.
    if (QWidget* widget = cellWidget(option, index))
        return {std::max(0, widget->sizeHint().width()), CustomDataTable::bandHeight};
    const QString text = textOf(index);
    const int width = text.isEmpty() ? 0 : QFontMetrics(cellFont()).horizontalAdvance(text) + 2;
    return {width, CustomDataTable::bandHeight};
}

// Text can be cut, so it asks for no least width; a widget keeps its full one.
int DataCellDelegate::leastWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return cellWidget(option, index) ? sizeHint(option, index).width() : 0;
}

bool DataCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const CustomDataTable* table = tableOf(option);
    const QString text = textOf(index);
    // Only text wider than its area counts as cut: 120 pixels in a column of 100 gets a tooltip,
    // exactly 100 does not.
    const bool cut =
        table && !cellWidget(option, index) &&
        QFontMetrics(cellFont()).horizontalAdvance(text) > table->contentRect(index).width();
    if (cut)
        QToolTip::showText(event->globalPos(), text, view);
    else
        QToolTip::hideText();
    return true;
}

// Centres the editor at its hinted size, shrunk to the content area if larger, instead of filling
// the cell.
void DataCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    editor->setGeometry(centred(option, index, editor->sizeHint()));
}
