#pragma once

#include "commons/controls/accessibility/accessible_pressable.h"

class CustomNavigationRailItem;

// A rail entry as a screen reader sees it: a page tab, selected while its
// section is shown, whose press action shows its section; the logout entry is
// a button.
class AccessibleRailItem : public AccessiblePressable {
public:
    explicit AccessibleRailItem(CustomNavigationRailItem* item);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    CustomNavigationRailItem* item() const;
};
