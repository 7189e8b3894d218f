#pragma once

#include <QList>
#include <functional>

class QWidget;
class Updater;

// One cell of a table row: the view it shows.
struct CustomDataCell {
    QWidget* view = nullptr;
};

// One table row: its cells in column order and its tap action (none: not tappable).
// The row's view takes ownership of the cell views and of the updater.
struct CustomDataRow {
    QList<CustomDataCell> cells;
    std::function<void()> onTap;
    Updater* updater = nullptr;
};
