/*
 * Sets only the frame's title and leaves its other parameters at their defaults.
 */
#include "router/placeholder_view.h"

PlaceholderView::PlaceholderView(const QString& routeName, QWidget* parent)
    : BaseTabView(Params{.title = routeName}, parent)
{
}
