/*
 * Asks the card for its title and expanded state on each query instead of keeping copies, while
 * the accessible object itself stands for the card's header widget and a press flips the card's
 * state.
 */
#include "commons/controls/accessibility/accessible_panel_header.h"

#include "commons/controls/expansion_tile_card.h"

AccessiblePanelHeader::AccessiblePanelHeader(ExpansionTileCard* card)
    : AccessiblePressable(card->header(), QAccessible::Button,
                          [card] { card->setExpanded(!card->isExpanded()); })
    , card_(card)
{
}

QString AccessiblePanelHeader::text(QAccessible::Text t) const
{
    // An accessible name set on the header wins over the card's title.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return card_->title();
    return AccessiblePressable::text(t);
}

QAccessible::State AccessiblePanelHeader::state() const
{
    QAccessible::State state = AccessiblePressable::state();
    state.expandable = true;
    state.expanded = card_->isExpanded();
    state.collapsed = !card_->isExpanded();
    return state;
}
