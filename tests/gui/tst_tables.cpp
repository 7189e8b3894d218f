#include "commons/controls/base_custom_data_table.h"
#include "commons/controls/base_custom_paginated_data_table.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_data_table_controller.h"
#include "commons/controls/custom_paginated_data_table.h"
#include "commons/controls/data_cell_text.h"
#include "commons/controls/data_row_view.h"
#include "commons/controls/updater.h"

#include <QLabel>
#include <QtTest>
#include <algorithm>

namespace {
QVariantList numbers(int count)
{
    QVariantList items;
    for (int n = 1; n <= count; ++n)
        items.append(n);
    return items;
}

QList<QWidget*> nameCells(const QVariant& item, Updater*)
{
    return {dataCellText(QStringLiteral("Build %1").arg(item.toInt())),
            dataCellText(QStringLiteral("done"))};
}

// The visible rows of a table, top to bottom.
QList<DataRowView*> shownRows(QWidget* table, const QString& name)
{
    QList<DataRowView*> rows;
    for (DataRowView* row : table->findChildren<DataRowView*>(name))
        if (row->isVisibleTo(table))
            rows.append(row);
    std::sort(rows.begin(), rows.end(),
              [](DataRowView* a, DataRowView* b) { return a->y() < b->y(); });
    return rows;
}
} // namespace

class TestTables : public QObject {
    Q_OBJECT

private slots:
    void pages_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("secondPage");
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<int>("blankRows");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<QString>("range");

        QTest::newRow("one item") << 1 << false << 1 << 0 << false << "";
        QTest::newRow("ten items") << 10 << false << 10 << 0 << false << "";
        QTest::newRow("eleven, first page") << 11 << false << 10 << 0 << true << "1–10 of 11";
        QTest::newRow("eleven, second page") << 11 << true << 1 << 9 << true << "11–11 of 11";
        QTest::newRow("twenty-five, second page") << 25 << true << 10 << 0 << true << "11–20 of 25";
    }

    void pages()
    {
        QFETCH(int, items);
        QFETCH(bool, secondPage);
        QFETCH(int, dataRows);
        QFETCH(int, blankRows);
        QFETCH(bool, footer);
        QFETCH(QString, range);

        CustomPaginatedDataTable table({QStringLiteral("Name"), QStringLiteral("Status")},
                                       numbers(items), nameCells);
        table.resize(800, 700);
        table.show();
        if (secondPage)
            QTest::mouseClick(table.findChild<QWidget*>(QStringLiteral("NextPage")), Qt::LeftButton);

        QCOMPARE(shownRows(&table, QStringLiteral("CustomDataRow")).size(), dataRows);
        QCOMPARE(shownRows(&table, QStringLiteral("BlankDataRow")).size(), blankRows);
        QCOMPARE(table.findChild<QWidget*>(QStringLiteral("PaginatedFooter"))->isVisible(), footer);
        if (footer) {
            QCOMPARE(table.findChild<QLabel*>(QStringLiteral("PageRange"))->text(), range);
            auto* previous = table.findChild<QWidget*>(QStringLiteral("PreviousPage"));
            auto* next = table.findChild<QWidget*>(QStringLiteral("NextPage"));
            QCOMPARE(previous->isEnabled(), secondPage);
            QCOMPARE(next->isEnabled(), table.pages()->firstRowIndex() + 10 < items);
            QCOMPARE(previous->toolTip(), QStringLiteral("Previous page"));
            QCOMPARE(next->toolTip(), QStringLiteral("Next page"));
        }
        // Rows are 50 high; a paged table draws a divider below every row, a
        // single page one above every row from the second on.
        const QList<DataRowView*> rows = shownRows(&table, QStringLiteral("CustomDataRow"));
        QCOMPARE(rows.first()->height(), DataRowView::rowHeight + (footer ? 1 : 0));
        QCOMPARE(rows.last()->height(), DataRowView::rowHeight + (dataRows > 1 || footer ? 1 : 0));
    }

    void emptiedPageGoesBack()
    {
        CustomPaginatedDataTable table({QStringLiteral("Name")}, numbers(11), nameCells);
        table.show();
        table.pages()->nextPage();
        QCOMPARE(table.pages()->firstRowIndex(), 10);

        table.setItems(numbers(10));
        QCOMPARE(table.pages()->firstRowIndex(), 0);
        QCOMPARE(shownRows(&table, QStringLiteral("CustomDataRow")).size(), 10);
        QVERIFY(!table.findChild<QWidget*>(QStringLiteral("PaginatedFooter"))->isVisible());

        // A change that leaves the page populated keeps it.
        table.setItems(numbers(25));
        table.pages()->nextPage();
        table.setItems(numbers(24));
        QCOMPARE(table.pages()->firstRowIndex(), 10);
    }

    void updaterRedrawsOnlyItsRow()
    {
        QMap<int, int> builds;
        QMap<int, Updater*> updaters;
        auto cells = [&builds, &updaters](const QVariant& item, Updater* updater) {
            const int key = item.toInt();
            updaters[key] = updater;
            QWidget* status = updater->builder([&builds, key](const QVariant& value) {
                ++builds[key];
                return dataCellText(QStringLiteral("status %1").arg(value.toInt()));
            });
            return QList<QWidget*>{dataCellText(QString::number(key)), status};
        };
        CustomPaginatedDataTable table({QStringLiteral("Key"), QStringLiteral("Status")}, numbers(3),
                                       cells);
        table.show();
        QCOMPARE(builds, (QMap<int, int>{{1, 1}, {2, 1}, {3, 1}}));

        QCOMPARE(updaters[2]->update(20), QVariant(20));
        QCOMPARE(builds, (QMap<int, int>{{1, 1}, {2, 2}, {3, 1}}));
        updaters[2]->update(20);
        QCOMPARE(builds[2], 2);
        const QList<DataRowView*> rows = shownRows(&table, QStringLiteral("CustomDataRow"));
        QLabel* redrawn = rows.at(1)->findChildren<QLabel*>().last();
        QCOMPARE(redrawn->text(), QStringLiteral("status 20"));
        // A cell inside its holder gets the width of its text.
        QTRY_COMPARE(redrawn->width(), redrawn->sizeHint().width());
    }

    void rowTapCoversTheRowOnlyWithAnAction()
    {
        QVariantList tapped;
        CustomDataTable tappable({QStringLiteral("Team")}, {QStringLiteral("red"), QStringLiteral("blue")},
                                 [](const QVariant& item) { return QList<QWidget*>{dataCellText(item.toString())}; },
                                 [&tapped](const QVariant& item, bool) { tapped.append(item); });
        CustomDataTable plain({QStringLiteral("Team")}, {QStringLiteral("red")},
                              [](const QVariant& item) { return QList<QWidget*>{dataCellText(item.toString())}; });
        tappable.resize(400, 300);
        tappable.show();
        plain.show();

        const QList<DataRowView*> rows = shownRows(&tappable, QStringLiteral("CustomDataRow"));
        QTest::mouseClick(rows.at(1)->findChild<QLabel*>(), Qt::LeftButton);
        QTest::mouseClick(rows.at(0), Qt::LeftButton, {}, QPoint(2, 25));
        QCOMPARE(tapped, (QVariantList{QStringLiteral("blue"), QStringLiteral("red")}));

        // The keyboard reaches a tappable row and runs its action.
        QCOMPARE(rows.at(1)->focusPolicy(), Qt::StrongFocus);
        QTest::keyClick(rows.at(1), Qt::Key_Return);
        QTest::keyClick(rows.at(1), Qt::Key_Space);
        QCOMPARE(tapped.mid(2), (QVariantList{QStringLiteral("blue"), QStringLiteral("blue")}));

        DataRowView* plainRow = shownRows(&plain, QStringLiteral("CustomDataRow")).at(0);
        QVERIFY(!plainRow->isTappable());
        QCOMPARE(plainRow->focusPolicy(), Qt::NoFocus);
        QTest::mousePress(plainRow, Qt::LeftButton, {}, QPoint(2, 25));
        QVERIFY(!plainRow->isHighlighted());
        QTest::mouseRelease(plainRow, Qt::LeftButton, {}, QPoint(2, 25));
    }

    void singleColumnTakesTheWholeWidth()
    {
        CustomDataTable table({QStringLiteral("Member")}, {QStringLiteral("ann")},
                              [](const QVariant& item) { return QList<QWidget*>{dataCellText(item.toString())}; });
        table.resize(640, 300);
        table.show();
        QTRY_COMPARE(table.findChild<BaseCustomDataTable*>()->columnSpans().at(0).width,
                     640 - 2 * BaseCustomDataTable::edgeMargin);
    }

    // Long values are cut to their column, whole in their tooltip, so that
    // the table fits without sideways scrolling while its headings fit.
    void longCellsAreCutToFit()
    {
        const QString longName = QStringLiteral("An application with a very long name ").repeated(4);
        CustomDataTable table({QStringLiteral("Key"), QStringLiteral("Name"), QStringLiteral("Finished time")},
                              {1}, [&longName](const QVariant&) {
                                  return QList<QWidget*>{dataCellText(QStringLiteral("k1")),
                                                         dataCellText(longName),
                                                         dataCellText(QStringLiteral("16/12/2026 09:00"))};
                              });
        table.resize(700, 300);
        table.show();
        QTest::qWait(10);
        QVERIFY(!table.controller()->scrollable());
        const QList<DataRowView::ColumnSpan> spans =
            table.findChild<BaseCustomDataTable*>()->columnSpans();
        QCOMPARE(spans.size(), 3);
        QVERIFY(spans.at(2).x + spans.at(2).width <= 700);

        QLabel* name = nullptr;
        QLabel* key = nullptr;
        for (QLabel* label : table.findChildren<QLabel*>()) {
            if (label->text() == longName)
                name = label;
            if (label->text() == QStringLiteral("k1"))
                key = label;
        }
        QVERIFY(name && key);
        QVERIFY(name->width() < name->sizeHint().width());
        QCOMPARE(name->toolTip(), longName);
        QCOMPARE(key->toolTip(), QString());
    }

    void wideTableScrollsHorizontally()
    {
        QStringList columns;
        for (int column = 0; column < 8; ++column)
            columns.append(QStringLiteral("A rather long heading %1").arg(column));
        CustomDataTable table(columns, {1}, [](const QVariant&) {
            QList<QWidget*> cells;
            for (int column = 0; column < 8; ++column)
                cells.append(dataCellText(QStringLiteral("value")));
            return cells;
        });
        table.resize(500, 300);
        table.show();
        QTRY_VERIFY(table.controller()->scrollable());

        CustomDataTable narrow({QStringLiteral("A")}, {1},
                               [](const QVariant&) { return QList<QWidget*>{dataCellText(QStringLiteral("v"))}; });
        narrow.resize(500, 300);
        narrow.show();
        QTest::qWait(10);
        QVERIFY(!narrow.controller()->scrollable());
    }
};

QTEST_MAIN(TestTables)
#include "tst_tables.moc"
