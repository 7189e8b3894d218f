/*
 * Walks from the widget itself up through its parents and returns the first that implements
 * BackNavigation.
 */
#include "commons/controls/back_navigation.h"

#include <QWidget>

BackNavigation* BackNavigation::of(const QWidget* widget)
{
    for (const QWidget* step = widget; step; step = step->parentWidget()) {
        if (auto* navigation = dynamic_cast<BackNavigation*>(const_cast<QWidget*>(step)))
            return navigation;
    }
    return nullptr;
}
