/*
 * Presents an entry as a tab or a button by asking it on each query whether it opens a section, so
 * role() overrides the PageTab role given to the base constructor.
 */
#include "commons/controls/accessibility/accessible_rail_item.h"

#include "commons/controls/custom_navigation_rail_item.h"

AccessibleRailItem::AccessibleRailItem(CustomNavigationRailItem* item)
    : AccessiblePressable(item, QAccessible::PageTab, [item] { item->activate(); })
{
}

CustomNavigationRailItem* AccessibleRailItem::item() const
{
    // The cast holds because the constructor accepts only this item type.
    return static_cast<CustomNavigationRailItem*>(widget());
}

QAccessible::Role AccessibleRailItem::role() const
{
    return item()->opensSection() ? QAccessible::PageTab : QAccessible::Button;
}

QAccessible::State AccessibleRailItem::state() const
{
    QAccessible::State state = AccessiblePressable::state();
    state.selectable = item()->opensSection();
    state.selected = item()->opensSection() && item()->isSelected();
    return state;
}
