#pragma once

#include <QList>
#include <QWidget>

class ExpansionTileCard;

// A collapsible form section: a card titled `title` whose body is the children
// in a column (15 pixels of spacing left and right, 20 above and below). Give a
// storageKey to keep the expanded state when the page rebuilds the panel.
class ExpandablePanel : public QWidget {
    Q_OBJECT
public:
    ExpandablePanel(const QString& title, const QList<QWidget*>& children,
                    const QString& storageKey = {}, QWidget* parent = nullptr);

    ExpansionTileCard* card() const { return card_; }

private:
    ExpansionTileCard* card_;
};
