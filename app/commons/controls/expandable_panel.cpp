/*
 * Stacks the given widgets in a padded column and hands that column to a collapsible card, which
 * fills the panel and does the expanding and storing.
 */
#include "commons/controls/expandable_panel.h"

#include "commons/controls/expansion_tile_card.h"

#include <QVBoxLayout>

ExpandablePanel::ExpandablePanel(const QString& title, const QList<QWidget*>& children,
                                 const QString& storageKey, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ExpandablePanel"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(15, 20, 15, 20);
    column->setSpacing(16);
    // Adding a child to the layout reparents it to body, which owns it from then on.
    for (QWidget* child : children)
        column->addWidget(child);
    card_ = new ExpansionTileCard(title, body, storageKey, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card_);
}
