/*
 * Reads tables through their models and labels through the widget tree, so tests can compare what
 * is shown as plain strings.
 */
#include "table_texts.h"

#include "commons/controls/custom_data_table.h"

#include <QLabel>
#include <QTest>

QStringList rowTexts(const CustomDataTable* table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

// A cell must equal `text` in full, case included; part of a cell does not count.
int rowWith(const CustomDataTable* table, const QString& text)
{
    for (int row = 0; row < table->model()->rowCount(); ++row)
        if (rowTexts(table, row).contains(text))
            return row;
    return -1;
}

QStringList areaTexts(QWidget* area)
{
    QStringList texts;
    if (!area)
        return texts;
    for (QLabel* label : area->findChildren<QLabel*>())
        texts << label->text();
    QList<CustomDataTable*> tables = area->findChildren<CustomDataTable*>();
    // findChildren() returns only descendants, so an area that is itself a table is added here,
    // ahead of any inside it.
    if (auto* table = qobject_cast<CustomDataTable*>(area))
        tables.prepend(table);
    for (CustomDataTable* table : tables) {
        for (int column = 0; column < table->model()->columnCount(); ++column)
            texts << table->model()->headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < table->model()->rowCount(); ++row)
            texts << rowTexts(table, row);
    }
    return texts;
}

void clickRow(CustomDataTable* table, int row)
{
    // Half the edge margin lies left of the first cell, and the height is the middle of the row's
    // band. The viewport is the widget that receives a table's mouse events.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      QPoint(CustomDataTable::edgeMargin / 2, table->bandOf(row).center().y()));
}
