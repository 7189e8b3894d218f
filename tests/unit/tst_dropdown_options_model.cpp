/*
 * Checks when DropdownOptionsModel resets and how it looks up rows, values and labels. The
 * data-driven test builds a model from one set of options, sets another, and compares the number
 * of resets, hasList() and the row count. The second test works on a constant model and also asks
 * for rows and values that do not exist.
 */
#include "commons/forms/dropdown_options_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using Entries = std::optional<QList<DropdownEntry>>;

// The options of a drop-down as a list model: none differs from an empty list,
// the same options again change nothing, and a value finds its row.
class TestDropdownOptionsModel : public QObject {
    Q_OBJECT

    static Entries versions(QStringList labels)
    {
        QList<DropdownEntry> entries;
        // The label serves as the value too, which is enough where only the difference between
        // lists matters.
        for (const QString& label : labels)
            entries.append({label, label});
        // The list is wrapped into the optional even when it has no entries, so versions({}) is an
        // empty list and not the same as Entries().
        return entries;
    }

private slots:
    void newOptionsResetOnlyWhenTheyDiffer_data()
    {
        QTest::addColumn<Entries>("from");
        QTest::addColumn<Entries>("to");
        QTest::addColumn<int>("resets");
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<int>("rows");
        QTest::newRow("none again") << Entries() << Entries() << 0 << false << 0;
        // The row count stays 0, yet a reset is due because hasList() changes.
        QTest::newRow("none to an empty list") << Entries() << versions({}) << 1 << true << 0;
        QTest::newRow("an empty list to none") << versions({}) << Entries() << 1 << false << 0;
        QTest::newRow("the same options")
            << versions({"3.22.1", "3.24.0"}) << versions({"3.22.1", "3.24.0"}) << 0 << true << 2;
        QTest::newRow("one more option")
            << versions({"3.22.1"}) << versions({"3.22.1", "3.24.0"}) << 1 << true << 2;
        // The value 1 stays the same, so a comparison by values alone would miss the new label.
        QTest::newRow("a label changed")
            << Entries(QList<DropdownEntry>{{1, "Weather (k1)"}})
            << Entries(QList<DropdownEntry>{{1, "Weather 2 (k1)"}}) << 1 << true << 1;
    }

    void newOptionsResetOnlyWhenTheyDiffer()
    {
        QFETCH(Entries, from);
        QFETCH(Entries, to);
        QFETCH(int, resets);
        QFETCH(bool, hasList);
        QFETCH(int, rows);
        DropdownOptionsModel model(from);
        // Watches the model's signals and indexes during setEntries() and reports a breach of the
        // model rules as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setEntries(to);
        QCOMPARE(reset.count(), resets);
        QCOMPARE(model.hasList(), hasList);
        QCOMPARE(model.rowCount(), rows);
    }

    void aValueFindsItsRow()
    {
        const DropdownOptionsModel model(
            QList<DropdownEntry>{{QStringLiteral("k1"), QStringLiteral("Weather (k1)")},
                                 {QStringLiteral("k2"), QStringLiteral("Notes (k2)")}});
        QCOMPARE(model.rowOf(QStringLiteral("k2")), 1);
        QCOMPARE(model.rowOf(QStringLiteral("k3")), -1);
        // An invalid value stands for no selection and must not match a row.
        QCOMPARE(model.rowOf(QVariant()), -1);
        QCOMPARE(model.valueAt(1), QVariant(QStringLiteral("k2")));
        QCOMPARE(model.labelAt(0), QStringLiteral("Weather (k1)"));
        QCOMPARE(model.index(0).data(Qt::DisplayRole), QVariant(QStringLiteral("Weather (k1)")));
        // With two entries the last row is 1, so row 2 lies just past the end and gives an invalid
        // value.
        QCOMPARE(model.valueAt(2), QVariant());
        QCOMPARE(DropdownOptionsModel().rowOf(QStringLiteral("k1")), -1);
    }
};

QTEST_MAIN(TestDropdownOptionsModel)
#include "tst_dropdown_options_model.moc"
