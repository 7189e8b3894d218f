#pragma once

#include "builds/models/build.h"

#include <QList>
#include <QObject>

class BuildsListData;
class CustomDataTable;

// Marks two builds of the builds table to compare: Ctrl+click or Ctrl+Space
// on a row marks its build, or unmarks it, instead of opening it. The two
// builds marked last are kept, in the order they were marked, across pages and
// refreshes of the list; their rows, when shown, carry a mark.
class BuildsCompareSelection : public QObject {
    Q_OBJECT
public:
    explicit BuildsCompareSelection(BuildsListData* list, QObject* parent = nullptr);

    const QList<Build>& marked() const { return marked_; }
    void clear();

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Marks;

    void toggle(int row);

    BuildsListData* list_;
    CustomDataTable* table_;
    QList<Build> marked_;
    Marks* marks_;
};
