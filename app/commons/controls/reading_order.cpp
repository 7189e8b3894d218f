#include "commons/controls/reading_order.h"

#include <QWidget>
#include <algorithm>

namespace {

constexpr const char* lastProperty = "quorixTabLast";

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

void ReadingOrder::arrange(QWidget* area)
{
    const QList<QWidget*> ordered = stops(area);
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

void ReadingOrder::placeLast(QWidget* control)
{
    control->setProperty(lastProperty, true);
}
