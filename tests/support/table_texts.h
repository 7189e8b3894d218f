#pragma once

#include <QStringList>

class CustomDataTable;
class QWidget;

// What a table shows, read through its model: the cell texts of one row of
// the page shown, in column order.
QStringList rowTexts(const CustomDataTable* table, int row);
// The first row of the page shown with a cell reading `text`; -1 when none.
int rowWith(const CustomDataTable* table, const QString& text);
// Every text an area shows: its labels, then the headings and cells of the
// tables inside it.
QStringList areaTexts(QWidget* area);
// A click on the row, away from its cells' widgets.
void clickRow(CustomDataTable* table, int row);
