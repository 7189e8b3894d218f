/*
 * Takes over the cell widgets of one table row, centres them in the column spans it is given,
 * paints band, highlight and divider, and runs the row's action. Sizes travel both ways: the width
 * queries and cellSizeChanged let the owner work out the spans, and setColumns brings them back to
 * placeCells. A tappable row also filters the events of the widgets inside it, so that a click on
 * a cell counts as one on the row. Hover, press and focus meet in the highlight that paintEvent
 * draws.
 */
#include "commons/controls/data_row_view.h"

#include "commons/controls/accessibility/accessible_interfaces.h"
#include "commons/controls/elided_label.h"
#include "commons/controls/updater.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor hoverColour(255, 255, 255, 0x0F);
const QColor pressedColour(255, 255, 255, 0x1F);
const QColor headingColour(255, 255, 255, 0x0D);
const QColor dividerColour(255, 255, 255, 0x1A);

bool isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}
} // namespace

DataRowView::DataRowView(CustomDataRow row, Kind kind, QWidget* parent)
    : QWidget(parent)
    , onTap_(std::move(row.onTap))
    , kind_(kind)
{
    setObjectName(kind == Kind::heading ? QStringLiteral("CustomDataColumns")
                                        : QStringLiteral("CustomDataRow"));
    setFixedHeight(rowHeight);
    if (row.updater)
        row.updater->setParent(this);
    for (const CustomDataCell& cell : row.cells) {
        // An empty cell is stored as null, so that an index in cells_ stays the column number;
        // code that reads the list must check for it.
        if (cell.view) {
            cell.view->setParent(this);
            forgetAccessibleInterface(cell.view);
        }
        cells_.append(cell.view);
    }
    if (isTappable()) {
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the row; Enter or Space runs its action like a click.
        setFocusPolicy(Qt::StrongFocus);
        // Runs after the cells have become children, because it walks the child tree as it stands
        // now.
        watch(this);
    }
}

int DataRowView::naturalCellWidth(int column) const
{
    const QWidget* cell = cells_.value(column);
    return cell ? cell->sizeHint().width() : 0;
}

void DataRowView::activate()
{
    if (onTap_)
        onTap_();
}

int DataRowView::leastCellWidth(int column) const
{
    const QWidget* cell = cells_.value(column);
    if (!cell || qobject_cast<const ElidedLabel*>(cell) || cell->findChild<ElidedLabel*>())
        return 0;
    return cell->sizeHint().width();
}

void DataRowView::setColumns(const QList<ColumnSpan>& columns)
{
    columns_ = columns;
    placeCells();
}

void DataRowView::setDivider(Divider divider, int thickness)
{
    divider_ = divider;
    // Without a divider the thickness counts as 0 and the height is 50; with one of 1 pixel it is
    // 51.
    dividerThickness_ = divider == Divider::none ? 0 : thickness;
    setFixedHeight(rowHeight + dividerThickness_);
    placeCells();
    update();
}

bool DataRowView::event(QEvent* event)
{
    switch (event->type()) {
    // The row has no layout of its own, so a cell whose size hint changes posts its request here.
    case QEvent::LayoutRequest:
        emit cellSizeChanged();
        break;
    case QEvent::Enter:
        hovered_ = isTappable();
        update();
        break;
    case QEvent::Leave:
        hovered_ = false;
        // With the press dropped, a release that follows is no longer a click.
        setPressed(false);
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update();
        break;
    case QEvent::KeyPress:
        if (isTappable() && isActivationKey(static_cast<QKeyEvent*>(event)->key())) {
            onTap_();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool DataRowView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // Widgets added later need the filter too, or clicks on them would miss the row.
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Kept in global coordinates, because the events come from different widgets, each
            // with its own origin.
            pressPosition_ = mouse->globalPosition().toPoint();
            setPressed(true);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint position = mouse->globalPosition().toPoint();
        // The distance is |dx| + |dy|: with a drag distance of 10, a release 6 right and 3 down is
        // a click, 6 and 4 is not. A release that a child ignores goes on to its parent and is
        // seen here again, but pressed_ is false by then, so the action runs once.
        const bool click = pressed_ && mouse->button() == Qt::LeftButton
            && (position - pressPosition_).manhattanLength() < QApplication::startDragDistance()
            && rect().contains(mapFromGlobal(position));
        setPressed(false);
        if (click)
            onTap_();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DataRowView::watch(QObject* object)
{
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

void DataRowView::setPressed(bool pressed)
{
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    update();
}

void DataRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int top = divider_ == Divider::above ? dividerThickness_ : 0;
    const QRectF band(0, top, width(), rowHeight);
    if (kind_ == Kind::heading) {
        QPainterPath path;
        path.addRoundedRect(band, 10, 10);
        painter.fillPath(path, headingColour);
    } else if (isHighlighted()) {
        QPainterPath path;
        // The highlight leaves 2 pixels free above and below, so it is 46 of the 50 pixels high.
        path.addRoundedRect(band.adjusted(0, 2, 0, -2), 8, 8);
        // A press wins over hover; keyboard focus alone shows the hover colour.
        painter.fillPath(path, pressed_ ? pressedColour : hoverColour);
    }
    if (divider_ != Divider::none) {
        const int y = divider_ == Divider::above ? 0 : rowHeight;
        painter.fillRect(QRect(0, y, width(), dividerThickness_), dividerColour);
    }
}

void DataRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCells();
}

void DataRowView::placeCells()
{
    const int top = divider_ == Divider::above ? dividerThickness_ : 0;
    for (int column = 0; column < cells_.size(); ++column) {
        QWidget* cell = cells_.at(column);
        if (!cell || column >= columns_.size())
            continue;
        const ColumnSpan span = columns_.at(column);
        const QSize hint = cell->sizeHint().boundedTo(QSize(span.width, rowHeight));
        // For a span at 100 that is 80 wide, a cell 30 wide starts at 100 + 25 = 125.
        const int x = span.x + (span.width - hint.width()) / 2;
        const int y = top + (rowHeight - hint.height()) / 2;
        cell->setGeometry(x, y, hint.width(), hint.height());
        // setParent hides a widget, so a cell appears when it is first placed.
        cell->show();
    }
}
