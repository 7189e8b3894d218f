#pragma once

#include "commons/controls/accessibility/accessible_pressable.h"

class ExpansionTileCard;

// The header of a collapsible card: a button named by the card's title that
// says whether the card is expanded and toggles it when pressed.
class AccessiblePanelHeader : public AccessiblePressable {
public:
    explicit AccessiblePanelHeader(ExpansionTileCard* card);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

private:
    ExpansionTileCard* card_;
};
