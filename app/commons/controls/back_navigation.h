#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Going back from the screen a control is shown in. The navigation that shows
// screens implements it on the widget that holds them; a control finds it among
// its ancestors and never needs to know what kind of navigation it is.
class BackNavigation {
public:
    virtual ~BackNavigation() = default;

    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    // Calls `onChange`, for as long as `context` lives, whenever canGoBack may
    // have changed.
    virtual void watch(QObject* context, std::function<void()> onChange) = 0;

    // The nearest navigation holding the widget, or null.
    static BackNavigation* of(const QWidget* widget);
};
