#include "commons/controls/scroll_into_view.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <chrono>

namespace {

// Long enough for a panel that opens or closes meanwhile to settle.
constexpr std::chrono::milliseconds followTime{1000};

} // namespace

void scrollIntoView(QWidget* widget)
{
    QScrollArea* area = nullptr;
    for (QWidget* parent = widget->parentWidget(); parent && !area; parent = parent->parentWidget())
        area = qobject_cast<QScrollArea*>(parent);
    if (!area)
        return;
    const auto ensure = [area = QPointer<QScrollArea>(area), widget] {
        if (area)
            area->ensureWidgetVisible(widget, 0, 24);
    };
    // Later in this turn of the event loop, once whatever else changes with the
    // widget has changed, and laid out first.
    QTimer::singleShot(0, widget, [ensure] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ensure();
    });
    // Then while the content keeps changing size for a moment (a panel opening
    // or closing above the widget would move it out of view).
    auto* follow = new QObject(widget);
    QObject::connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, follow, ensure);
    QTimer::singleShot(followTime, follow, &QObject::deleteLater);
}
