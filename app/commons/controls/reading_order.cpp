/*
 * Works out the Tab order from where the widgets lie at the moment, not from the order they were
 * created in. stops() collects the focusable widgets of an area, groups them into rows and sorts
 * each row, and moveFocus() calls it afresh on every step, so a widget that was moved, hidden or
 * disabled meanwhile is taken as it now is. placeLast() only leaves a mark on the widget, which
 * the next stops() reads.
 */
#include "commons/controls/reading_order.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace {

constexpr const char* lastProperty = "quorixTabLast";

// A widget with a focus proxy is left out because its focus goes to the proxy, which counts for
// itself. Visibility is judged relative to the area, so the order can be asked for before the area
// is shown.
bool isStop(const QWidget* area, const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() &&
           widget->isEnabled() && widget->isVisibleTo(area) && widget->window() == area->window();
}

struct Placed {
    QWidget* widget;
    QRect box;
    bool last;
};

} // namespace

QList<QWidget*> ReadingOrder::stops(const QWidget* area)
{
    std::vector<Placed> placed;
    for (QWidget* widget : area->findChildren<QWidget*>()) {
        if (isStop(area, widget))
            placed.push_back({widget, QRect(widget->mapTo(area, QPoint(0, 0)), widget->size()),
                              widget->property(lastProperty).toBool()});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.box.top() < b.box.top(); });
    // Rows: a control starting above the bottom of the row so far belongs to it.
    std::vector<std::vector<Placed>> rows;
    // With a box from top 10 and 40 high the bottom is 49: a control at 30 joins the row, one at
    // 49 opens the next. A taller control in the row moves the bottom down.
    int rowBottom = 0;
    for (const Placed& one : placed) {
        if (rows.empty() || one.box.top() >= rowBottom) {
            rows.emplace_back();
            rowBottom = one.box.bottom();
        }
        rows.back().push_back(one);
        rowBottom = std::max(rowBottom, one.box.bottom());
    }
    QList<QWidget*> ordered;
    QList<QWidget*> last;
    for (std::vector<Placed>& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Placed& a, const Placed& b) {
            return a.box.left() < b.box.left();
        });
        for (const Placed& one : row)
            (one.last ? last : ordered).append(one.widget);
    }
    return ordered + last;
}

bool ReadingOrder::moveFocus(QWidget* area, bool next, bool wrap)
{
    const QList<QWidget*> ordered = stops(area);
    QWidget* current = QApplication::focusWidget();
    const qsizetype at = ordered.indexOf(current);
    if (at < 0)
        return false;
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    const qsizetype to = at + (next ? 1 : -1);
    if (to >= 0 && to < ordered.size()) {
        ordered[to]->setFocus(reason);
        return true;
    }
    if (wrap) {
        (next ? ordered.first() : ordered.last())->setFocus(reason);
        return true;
    }
    // The focus chain is a ring, so coming back to the current widget means nothing outside the
    // area can take the focus.
    for (QWidget* step = next ? current->nextInFocusChain() : current->previousInFocusChain();
         step != current; step = next ? step->nextInFocusChain() : step->previousInFocusChain()) {
        if (!area->isAncestorOf(step) && isStop(area->window(), step)) {
            step->setFocus(reason);
            return true;
        }
    }
    return false;
}

void ReadingOrder::placeLast(QWidget* control)
{
    control->setProperty(lastProperty, true);
}
