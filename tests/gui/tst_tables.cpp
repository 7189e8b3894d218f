/*
 * Checks the paging, layout, input and accessibility of the two table widgets over a small
 * in-memory model. TextsModel supplies texts and passes changes to PagedTableModel, which exposes
 * one page of records at a time; the widgets draw what that page holds. Rows in views, signals and
 * accessibility calls therefore count from the start of the current page, while records count over
 * the whole list. Most tests build a model and a widget on the stack, show the widget so that it
 * is laid out, and then compare geometry, signals or texts.
 */
#include "commons/controls/accessibility/accessible_interfaces.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_paginated_data_table.h"
#include "commons/utils/paged_table_model.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

namespace {

// Records of one text per column, "Build 3 / done" by default.
class TextsModel : public PagedTableModel {
public:
    // A page size of 0 puts all records on one page; the tests of the plain table, up to the one
    // with 1000 rows, rely on it.
    TextsModel(QStringList headings, QList<QStringList> records, int pageSize)
        : PagedTableModel(std::move(headings), pageSize)
        , records_(std::move(records))
    {
    }

    // Counts the records of all pages. rowCount() is the number on the current page: 11 records on
    // the second page give a row count of 1.
    int recordCount() const override { return int(records_.size()); }
    // The swap is passed to changeRecords as a callback, so that the base class can act before and
    // after the list changes and move off a page that has become empty.
    void setRecords(QList<QStringList> records)
    {
        changeRecords([this, &records] { records_ = std::move(records); });
    }
    // `record` and `column` must exist already, as nothing is added here. The text is stored
    // before recordChanged, so a view that reads the cell on the signal gets the new value.
    void setCell(int record, int column, const QString& text)
    {
        records_[record][column] = text;
        recordChanged(record);
    }

protected:
    // A record shorter than the headings gives empty text for the columns it lacks, because
    // value() tolerates a bad index; at() does not, so `record` must be in range. Roles other than
    // the display text stay unset.
    QVariant cellData(int record, int column, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(records_.at(record).value(column)) : QVariant();
    }

private:
    QList<QStringList> records_;
};

// Numbers start at 1 while rows start at 0: row 2 of the first page is "Build 3", and row 0 of the
// second page of ten is "Build 11".
QList<QStringList> builds(int count)
{
    QList<QStringList> records;
    for (int n = 1; n <= count; ++n)
        records.append({QStringLiteral("Build %1").arg(n), QStringLiteral("done")});
    return records;
}

const QStringList nameAndStatus{QStringLiteral("Name"), QStringLiteral("Status")};

// The point is in viewport coordinates, so mouse events for it have to go to table->viewport(),
// not to the table.
QPoint centreOf(CustomDataTable* table, int row, int column)
{
    return table->visualRect(table->model()->index(row, column)).center();
}

} // namespace

class TestTables : public QObject {
    Q_OBJECT

private slots:
    // The factory has to be in place before readersSeeRowsAndHeaders asks for an interface, since
    // Qt keeps the interface it first creates for an object.
    void initTestCase() { QAccessible::installFactory(kitAccessibleInterface); }

    // The cases sit around the page size of ten. Ten items fit on one page and get no footer;
    // eleven need two, and the second holds 11 - 10 = 1 data row and 10 - 1 = 9 blank ones. With
    // twenty-five the second page is full and is not the last.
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

        TextsModel model(nameAndStatus, builds(items), PagedTableModel::standardPageSize);
        CustomPaginatedDataTable paginated(&model);
        paginated.resize(800, 700);
        // Needed before the footer check, since isVisible() is false for a child of a window that
        // was never shown.
        paginated.show();
        if (secondPage)
            QTest::mouseClick(paginated.findChild<QWidget*>(QStringLiteral("NextPage")),
                              Qt::LeftButton);

        CustomDataTable* table = paginated.table();
        QCOMPARE(model.rowCount(), dataRows);
        QCOMPARE(paginated.findChild<QWidget*>(QStringLiteral("PaginatedFooter"))->isVisible(),
                 footer);
        if (footer) {
            QCOMPARE(paginated.findChild<QLabel*>(QStringLiteral("PageRange"))->text(), range);
            auto* previous = paginated.findChild<QWidget*>(QStringLiteral("PreviousPage"));
            auto* next = paginated.findChild<QWidget*>(QStringLiteral("NextPage"));
            QCOMPARE(previous->isEnabled(), secondPage);
            // Next is enabled while a record follows this page. For 25 items on the second page 10
            // + 10 < 25 holds; for 11 items on the second page 20 < 11 does not.
            QCOMPARE(next->isEnabled(), model.firstRecord() + 10 < items);
            QCOMPARE(previous->toolTip(), QStringLiteral("Previous page"));
            QCOMPARE(next->toolTip(), QStringLiteral("Next page"));
        }
        // Rows are 50 high; a paged table draws a divider below every row, a
        // single page one above every row from the second on.
        QCOMPARE(table->rowHeight(0), CustomDataTable::bandHeight + (footer ? 1 : 0));
        // With one item and no footer the only row has no divider and is 50 high. With ten items
        // the first row is 50 and the last 51; with a footer both are 51.
        QCOMPARE(table->rowHeight(dataRows - 1),
                 CustomDataTable::bandHeight + (dataRows > 1 || footer ? 1 : 0));
        // The last page keeps the height of a full one with blank rows.
        int rows = 0;
        for (int row = 0; row < dataRows; ++row)
            rows += table->rowHeight(row);
        // What remains after the heading and the data rows must be the blank rows. For eleven
        // items on the second page that is 9 * 51 = 459; for a full page it is 0.
        QCOMPARE(table->height() - CustomDataTable::headingHeight - rows,
                 blankRows * (CustomDataTable::bandHeight + 1));
    }

    // With eleven records the second page starts at record 10. Cutting the list to ten leaves
    // nothing there, so the model must fall back to the first page and the footer must go.
    void emptiedPageGoesBack()
    {
        TextsModel model(nameAndStatus, builds(11), PagedTableModel::standardPageSize);
        CustomPaginatedDataTable table(&model);
        table.show();
        model.nextPage();
        QCOMPARE(model.firstRecord(), 10);

        model.setRecords(builds(10));
        QCOMPARE(model.firstRecord(), 0);
        QCOMPARE(model.rowCount(), 10);
        QVERIFY(!table.findChild<QWidget*>(QStringLiteral("PaginatedFooter"))->isVisible());

        // A change that leaves the page populated keeps it.
        model.setRecords(builds(25));
        model.nextPage();
        // Records 10 to 19 still exist after the list shrinks from 25 to 24, so the second page
        // stays.
        model.setRecords(builds(24));
        QCOMPARE(model.firstRecord(), 10);
    }

    // One changed cell must reach the views as a single dataChanged for its row and not as a model
    // reset.
    void aChangedRecordRedrawsOnlyItsRow()
    {
        TextsModel model(nameAndStatus, builds(3), PagedTableModel::standardPageSize);
        CustomPaginatedDataTable paginated(&model);
        paginated.show();
        // The spies are attached after the table is shown, so signals sent during setup are not
        // counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        const QString longer = QStringLiteral("status of a build that runs for a long time");
        model.setCell(1, 1, longer);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 1);
        // The first two arguments of dataChanged are the top left and bottom right index; both in
        // row 1 means that no other row is reported.
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changes.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(model.index(1, 1).data().toString(), longer);
        // The column takes the width of its new text.
        CustomDataTable* table = paginated.table();
        // Half the text width is a loose bound: it shows that the column grew for the new text
        // without fixing how the width is shared out. The layout may follow later, hence the
        // polling.
        QTRY_VERIFY(table->contentRect(model.index(1, 1)).width() >=
                    QFontMetrics(table->font()).horizontalAdvance(longer) / 2);
        QVERIFY(table->columnSpans().at(1).width > table->columnSpans().at(0).width);
    }

    // Compares a table whose rows open something with one left at its defaults: only the first
    // reports taps, takes the focus and answers the keyboard.
    void rowTapCoversTheRowOnlyWithAnAction()
    {
        TextsModel teams({QStringLiteral("Team")},
                         {{QStringLiteral("red")}, {QStringLiteral("blue")}}, 0);
        // The 3 is the height of the divider between rows, as the height sum in
        // aLongListBuildsNoWidgetPerRow shows.
        CustomDataTable tappable(&teams, 3);
        tappable.setRowsOpen(true);
        QList<int> tapped;
        connect(&tappable, &CustomDataTable::rowActivated, this,
                [&tapped](int row) { tapped << row; });
        TextsModel plainTeams({QStringLiteral("Team")}, {{QStringLiteral("red")}}, 0);
        CustomDataTable plain(&plainTeams, 3);
        tappable.resize(400, 300);
        tappable.show();
        plain.show();

        QTest::mouseClick(tappable.viewport(), Qt::LeftButton, {}, centreOf(&tappable, 1, 0));
        // Aims 2 px from the left edge at the middle height of row 0, to show that the whole band
        // reacts and not only the cell.
        QTest::mouseClick(tappable.viewport(), Qt::LeftButton, {},
                          QPoint(2, tappable.bandOf(0).center().y()));
        QCOMPARE(tapped, (QList<int>{1, 0}));

        // The keyboard reaches the table; the arrows move between rows, Enter
        // or Space opens the current one.
        QCOMPARE(tappable.focusPolicy(), Qt::StrongFocus);
        tappable.setCurrentIndex(teams.index(0, 0));
        QTest::keyClick(&tappable, Qt::Key_Down);
        QCOMPARE(tappable.currentIndex().row(), 1);
        QTest::keyClick(&tappable, Qt::Key_Return);
        QTest::keyClick(&tappable, Qt::Key_Space);
        QTest::keyClick(&tappable, Qt::Key_Up);
        QTest::keyClick(&tappable, Qt::Key_Enter);
        // mid(2) skips the two mouse taps. Return and Space open row 1, and keypad Enter opens row
        // 0 after the move up, which gives 1, 1, 0.
        QCOMPARE(tapped.mid(2), (QList<int>{1, 1, 0}));

        QVERIFY(!plain.rowsOpen());
        QCOMPARE(plain.focusPolicy(), Qt::NoFocus);
        // Press and release are sent separately, because a highlight would show only while the
        // button is down.
        QTest::mousePress(plain.viewport(), Qt::LeftButton, {}, QPoint(2, 25));
        QVERIFY(!plain.isHighlighted(0));
        QTest::mouseRelease(plain.viewport(), Qt::LeftButton, {}, QPoint(2, 25));
    }

    void singleColumnTakesTheWholeWidth()
    {
        TextsModel members({QStringLiteral("Member")}, {{QStringLiteral("ann")}}, 0);
        CustomDataTable table(&members, 3);
        table.resize(640, 300);
        table.show();
        // The only column gets all of the 640 px except the margin at each side.
        QTRY_COMPARE(table.columnSpans().at(0).width, 640 - 2 * CustomDataTable::edgeMargin);
    }

    // Long values are cut to their column, whole in their tooltip, so that
    // the table fits without sideways scrolling while its headings fit.
    void longCellsAreCutToFit()
    {
        const QString longName =
            QStringLiteral("An application with a very long name ").repeated(4);
        TextsModel model(
            {QStringLiteral("Key"), QStringLiteral("Name"), QStringLiteral("Finished time")},
            {{QStringLiteral("k1"), longName, QStringLiteral("16/12/2026 09:00")}}, 0);
        CustomDataTable table(&model, 3);
        table.resize(700, 300);
        table.show();
        // Waits for the layout instead of polling: a table not yet laid out might also report that
        // it is not scrollable, and QTRY_VERIFY would accept that at once.
        QTest::qWait(10);
        QVERIFY(!table.isScrollable());
        const QList<CustomDataTable::ColumnSpan> spans = table.columnSpans();
        QCOMPARE(spans.size(), 3);
        QVERIFY(spans.at(2).x + spans.at(2).width <= 700);

        QVERIFY(table.contentRect(model.index(0, 1)).width() <
                QFontMetrics(table.font()).horizontalAdvance(longName));
        // Sends the help event straight to the viewport, so no real hovering or delay is needed.
        // An empty result means that no tooltip is showing.
        const auto toolTipAt = [&table](int column) {
            const QPoint at = centreOf(&table, 0, column);
            QHelpEvent help(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(table.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The short cell goes first, because a tooltip opened by the long one could still be
        // showing when this column is asked.
        QCOMPARE(toolTipAt(0), QString());
        QCOMPARE(toolTipAt(1), longName);
    }

    // Eight long headings cannot fit into 500 px, and headings are not cut as values are, so the
    // table has to scroll; one short column in the same width must not.
    void wideTableScrollsHorizontally()
    {
        QStringList columns;
        QStringList values;
        for (int column = 0; column < 8; ++column) {
            columns.append(QStringLiteral("A rather long heading %1").arg(column));
            values.append(QStringLiteral("value"));
        }
        TextsModel wideModel(columns, {values}, 0);
        CustomDataTable table(&wideModel, 3);
        table.resize(500, 300);
        table.show();
        QTRY_VERIFY(table.isScrollable());

        TextsModel narrowModel({QStringLiteral("A")}, {{QStringLiteral("v")}}, 0);
        CustomDataTable narrow(&narrowModel, 3);
        narrow.resize(500, 300);
        narrow.show();
        QTest::qWait(10);
        QVERIFY(!narrow.isScrollable());
    }

    // A long list is drawn, not built: the table holds the same widgets
    // whatever the number of its rows.
    void aLongListBuildsNoWidgetPerRow()
    {
        QList<QStringList> many;
        for (int n = 0; n < 1000; ++n)
            many.append({QString::number(n), QStringLiteral("team %1").arg(n)});
        TextsModel few({QStringLiteral("Key"), QStringLiteral("Name")}, {{"1", "team 1"}}, 0);
        TextsModel thousand({QStringLiteral("Key"), QStringLiteral("Name")}, many, 0);
        CustomDataTable small(&few, 3);
        CustomDataTable large(&thousand, 3);
        small.show();
        large.show();
        // The two tables differ only in their number of rows, so equal widget counts show that no
        // widget belongs to a row.
        QCOMPARE(large.findChildren<QWidget*>().size(), small.findChildren<QWidget*>().size());
        // The first row has no divider above it and the other 999 have one of 3 px. With rows of
        // 50 that makes 50 + 999 * 53 = 52997 below the heading.
        QCOMPARE(large.height(), CustomDataTable::headingHeight + CustomDataTable::bandHeight +
                                     999 * (CustomDataTable::bandHeight + 3));
    }

    // A reader meets a table of rows: headers, rows named by their cells,
    // cells in rows, and a row that opens something is pressed like a click.
    void readersSeeRowsAndHeaders()
    {
        TextsModel model(nameAndStatus, builds(11), PagedTableModel::standardPageSize);
        CustomPaginatedDataTable paginated(&model);
        CustomDataTable* table = paginated.table();
        // Makes the rows report rowActivated, which the press action below is expected to trigger.
        table->setRowsOpen(true);
        QList<int> opened;
        connect(table, &CustomDataTable::rowActivated, this, [&opened](int row) { opened << row; });
        paginated.show();

        QAccessibleInterface* object = QAccessible::queryAccessibleInterface(table);
        QCOMPARE(object->role(), QAccessible::Table);
        QAccessibleTableInterface* grid = object->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 10);
        QCOMPARE(grid->columnCount(), 2);
        QCOMPARE(grid->columnDescription(1), QStringLiteral("Status"));
        // The heading row is a child too: 1 + 10 = 11. The table interface's rowCount leaves it
        // out.
        QCOMPARE(object->childCount(), 11);
        QCOMPARE(object->child(0)->text(QAccessible::Name), QStringLiteral("Name, Status"));

        QAccessibleInterface* cell = grid->cellAt(2, 0);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Build 3"));
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().first()->text(QAccessible::Name),
                 QStringLiteral("Name"));
        QAccessibleInterface* row = cell->parent();
        QCOMPARE(row->role(), QAccessible::Row);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("Build 3, done"));
        QCOMPARE(row->parent(), object);
        // Data row 2 is child 3, since the heading row is child 0. The press below still reports
        // 2, the row in the model.
        QCOMPARE(object->indexOfChild(row), 3);
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(opened, QList<int>{2});

        // The next page reads its own rows.
        model.nextPage();
        // The same grid interface is used across the page change, so it must read the model
        // afresh: one row is left, and asking for a second gives null.
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("Build 11"));
        QVERIFY(!grid->cellAt(1, 0));
    }
};

QTEST_MAIN(TestTables)
#include "tst_tables.moc"
