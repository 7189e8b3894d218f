/*
 * Checks searching, filtering, sorting and paging of builds through stacked models. Six fixture
 * builds go into the table model, the filter model reads from it, and two tests put a page model
 * on top. Data-driven tests set a filter or repeat a column sort and compare the keys left, in
 * shown order. The other tests change the table underneath and check that filter, order and page
 * still hold. The table and filter models are shared by all tests, so each run relies on init() to
 * put the fixture, the empty filter and the list order back.
 */
#include "builds/view_models/builds_filter_model.h"
#include "builds/view_models/builds_table_model.h"
#include "commons/utils/paged_proxy_model.h"

#include <QtTest>

using Status = BuildsFilter::Status;

namespace {

// The status text fills both the code and the shown text, so a test that needs them to differ sets
// them itself. Builds without a number or finish time keep these as nullopt, not as zero or empty
// text.
Build build(const char* key, const char* name, std::optional<QString> application, const char* type,
            const char* status, std::optional<qint64> number = std::nullopt,
            std::optional<QString> finished = std::nullopt)
{
    Build b;
    b.key = QString::fromLatin1(key);
    b.name = QString::fromLatin1(name);
    b.application = std::move(application);
    b.buildType = QString::fromLatin1(type);
    b.statusCode = QString::fromLatin1(status);
    b.status = QString::fromLatin1(status);
    b.creator = QStringLiteral("demo");
    b.buildNumber = number;
    b.finishTime = std::move(finished);
    return b;
}

// Newest first, as the service lists them.
QList<Build> builds()
{
    // The one fixture with a creator other than "demo" and with an app version, so the searches
    // for "alice" and "1.3" can each match K2 alone.
    Build storeCheck =
        build("K2", "store-check", "Weather", "publication", "failed", 42, "2025-01-02T09:00:00Z");
    storeCheck.creator = QStringLiteral("alice");
    storeCheck.appVersion = QStringLiteral("1.3.0");
    // K3 and K5 carry two different unfinished codes, and K6 is "archived", which none of the four
    // status filters in the tests picks up. K3 has no application, which exercises the missing
    // value in search, filter and application list.
    return {build("K1", "nightly", "Weather", "ad hoc", "succeeded", 41, "2025-01-03T10:00:00Z"),
            storeCheck,
            build("K3", "config", std::nullopt, "configuration", "in_progress"),
            build("K4", "beta", "Notes", "development", "stopped", 7, "2025-01-05T08:00:00Z"),
            build("K5", "release", "Notes", "distribution", "waiting_instance"),
            build("K6", "old", "Notes", "validation", "archived")};
}

BuildsFilter searching(const QString& text)
{
    BuildsFilter filter;
    filter.search = text;
    return filter;
}

} // namespace

// Lets a BuildsFilter travel as a test data column, through addColumn() and QFETCH().
Q_DECLARE_METATYPE(BuildsFilter)

// The builds list's search, filters and order, through the models the table
// shows: the builds, the filter, the pages.
class TestBuildsFilter : public QObject {
    Q_OBJECT

    BuildsTableModel table_;
    // Declared after table_ because it is built on its address; members are destroyed in reverse
    // order, so the table outlives the filter that reads it.
    BuildsFilterModel filter_{&table_};

    // Reads the rows as the filter model shows them, so one comparison covers both which builds
    // match and their order. A build without a key gives an empty string, which keeps one entry
    // per row.
    QStringList keys() const
    {
        QStringList keys;
        for (int row = 0; row < filter_.rowCount(); ++row)
            keys.append(filter_.buildAt(row).key.value_or(QString()));
        return keys;
    }

private slots:
    // Qt Test calls this before every data row, not just once per test. Without it, a filter or
    // order left by one row would change the next. Column -1 means no sort column, which gives the
    // order of the list.
    void init()
    {
        table_.setBuilds(builds());
        filter_.setFilter({});
        filter_.setOrder(-1, Qt::AscendingOrder);
    }

    void filters_data()
    {
        QTest::addColumn<BuildsFilter>("filter");
        QTest::addColumn<QStringList>("expected");

        // Builds a filter with a few fields changed inside one expression, so that it fits in a
        // data row. The parameter is auto because each lambda has a type of its own.
        const auto with = [](auto change) {
            BuildsFilter filter;
            change(filter);
            return filter;
        };
        QTest::newRow("nothing: list order")
            << BuildsFilter{} << QStringList{"K1", "K2", "K3", "K4", "K5", "K6"};
        QTest::newRow("name, any case") << searching("NIGHT") << QStringList{"K1"};
        QTest::newRow("application") << searching("weath") << QStringList{"K1", "K2"};
        QTest::newRow("key") << searching("k4") << QStringList{"K4"};
        QTest::newRow("creator") << searching("alice") << QStringList{"K2"};
        QTest::newRow("app version") << searching("1.3") << QStringList{"K2"};
        QTest::newRow("build number") << searching("42") << QStringList{"K2"};
        QTest::newRow("no match") << searching("zzz") << QStringList{};
        QTest::newRow("running: every status before the end")
            << with([](BuildsFilter& f) { f.status = Status::running; }) << QStringList{"K3", "K5"};
        QTest::newRow("succeeded")
            << with([](BuildsFilter& f) { f.status = Status::succeeded; }) << QStringList{"K1"};
        QTest::newRow("failed") << with([](BuildsFilter& f) { f.status = Status::failed; })
                                << QStringList{"K2"};
        QTest::newRow("stopped") << with([](BuildsFilter& f) { f.status = Status::stopped; })
                                 << QStringList{"K4"};
        QTest::newRow("build type")
            << with([](BuildsFilter& f) { f.buildType = BuildKind::publication; })
            << QStringList{"K2"};
        QTest::newRow("application filter")
            << with([](BuildsFilter& f) { f.application = QStringLiteral("Notes"); })
            << QStringList{"K4", "K5", "K6"};
        // Criteria combine with "and": status running leaves K3 and K5, application "Notes" leaves
        // K5, and "E" is found in "release" whatever its case.
        QTest::newRow("all at once") << with([](BuildsFilter& f) {
            f.search = QStringLiteral("E");
            f.status = Status::running;
            f.application = QStringLiteral("Notes");
        }) << QStringList{"K5"};
    }

    void filters()
    {
        QFETCH(BuildsFilter, filter);
        QFETCH(QStringList, expected);
        // Attached after init() has set the empty filter, so it counts the signals of the next
        // call alone. Setting an empty filter again changes nothing and must stay silent; any
        // other row must signal exactly once.
        QSignalSpy criteria(&filter_, &BuildsFilterModel::criteriaChanged);
        filter_.setFilter(filter);
        QCOMPARE(keys(), expected);
        QCOMPARE(filter_.matchCount(), expected.size());
        // The total counts the builds before filtering, so it stays at six even when nothing
        // matches.
        QCOMPARE(filter_.totalCount(), 6);
        QCOMPARE(criteria.size(), filter.isEmpty() ? 0 : 1);
    }

    void order_data()
    {
        QTest::addColumn<int>("column");
        // How many times the same heading is clicked: the first click sorts ascending, and each
        // further one turns the direction round.
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("heading");

        // By name this runs beta, config, nightly, old, release, store-check.
        QTest::newRow("name, ascending")
            << int(BuildsTableModel::name) << 1 << QStringList{"K4", "K3", "K1", "K6", "K5", "K2"}
            << "Name ↑";
        QTest::newRow("name, again: descending")
            << int(BuildsTableModel::name) << 2 << QStringList{"K2", "K5", "K6", "K1", "K3", "K4"}
            << "Name ↓";
        QTest::newRow("name, a third time: ascending again")
            << int(BuildsTableModel::name) << 3 << QStringList{"K4", "K3", "K1", "K6", "K5", "K2"}
            << "Name ↑";
        // As time goes, not as the day-first text on screen; the running ones
        // without a finish time, in list order, last.
        QTest::newRow("finish time, descending")
            << int(BuildsTableModel::finishTime) << 2
            << QStringList{"K4", "K1", "K2", "K3", "K5", "K6"} << "Finished time ↓";
    }

    void order()
    {
        QFETCH(int, column);
        QFETCH(int, clicks);
        QFETCH(QStringList, expected);
        QFETCH(QString, heading);
        for (int click = 0; click < clicks; ++click)
            filter_.sortByColumn(column);
        QCOMPARE(keys(), expected);
        QCOMPARE(filter_.headerData(column, Qt::Horizontal).toString(), heading);
        // Dropping the sort column must bring back list order and remove the arrow from the
        // heading. The arrow and the space before it are one character each, so chopped(2) turns
        // "Name ↑" into "Name".
        filter_.setOrder(-1, Qt::AscendingOrder);
        QCOMPARE(keys(), (QStringList{"K1", "K2", "K3", "K4", "K5", "K6"}));
        QCOMPARE(filter_.headerData(column, Qt::Horizontal).toString(), heading.chopped(2));
    }

    // A refresh brings new builds and keeps the search, the filters, the order
    // and the page shown.
    void aRefreshKeepsThem()
    {
        // Keys N00 to N24 are padded to two digits so that text order is also number order. With
        // K1 "nightly", 26 builds match the filter set below.
        QList<Build> many;
        for (int i = 0; i < 25; ++i)
            many.append(build(qPrintable(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'))),
                              "night", "Weather", "ad hoc", "succeeded"));
        table_.setBuilds(many + builds());
        PagedProxyModel pages(&filter_, PagedTableModel::standardPageSize);
        BuildsFilter filter;
        filter.status = Status::succeeded;
        filter.search = QStringLiteral("night");
        filter_.setFilter(filter);
        // Two clicks on the same column give descending order: N24 down to N00, then K1, as "N"
        // sorts after "K".
        filter_.sortByColumn(BuildsTableModel::key);
        filter_.sortByColumn(BuildsTableModel::key);
        pages.nextPage();
        QCOMPARE(pages.firstRecord(), 10);

        // N25 sorts to the very front and moves every other match down one row. The page must keep
        // its position, not its builds: row 10 counted from N25 at row 0 is N15.
        many.append(build("N25", "night", "Weather", "ad hoc", "succeeded"));
        table_.setBuilds(many + builds());
        QCOMPARE(filter_.filter(), filter);
        QCOMPARE(filter_.sortColumn(), int(BuildsTableModel::key));
        QCOMPARE(filter_.sortOrder(), Qt::DescendingOrder);
        QCOMPARE(filter_.matchCount(), 27); // N00 to N25, and K1 "nightly"
        QCOMPARE(keys().first(), QStringLiteral("N25"));
        QCOMPARE(keys().last(), QStringLiteral("K1"));
        QCOMPARE(pages.firstRecord(), 10);
        QCOMPARE(pages.rowCount(), 10);
        QCOMPARE(pages.index(0, BuildsTableModel::key).data().toString(), QStringLiteral("N15"));
    }

    // A build whose status moves on leaves a filter it no longer matches and
    // joins one it now matches; the page shows it at once.
    void aBuildThatChangesStatusWhileFiltered()
    {
        PagedProxyModel pages(&filter_, PagedTableModel::standardPageSize);
        BuildsFilter running;
        running.status = Status::running;
        filter_.setFilter(running);
        QCOMPARE(keys(), (QStringList{"K3", "K5"}));

        // The third fixture, K3, is in progress. Its old and new states are both handed to
        // replaceBuild().
        const Build before = builds().at(2);
        Build after = before;
        after.statusCode = QStringLiteral("succeeded");
        after.status = QStringLiteral("Succeeded");
        table_.replaceBuild(before, after);
        QCOMPARE(keys(), QStringList{"K5"});
        QCOMPARE(pages.rowCount(), 1);
        QCOMPARE(filter_.matchCount(), 1);
        // The build was replaced in its row, not added or removed, so the total is unchanged while
        // the match count drops from two to one.
        QCOMPARE(filter_.totalCount(), 6);

        BuildsFilter succeeded;
        succeeded.status = Status::succeeded;
        filter_.setFilter(succeeded);
        // K3 keeps its place in the list, so it comes after K1 and is row 1 of the page read
        // below.
        QCOMPARE(keys(), (QStringList{"K1", "K3"}));
        QCOMPARE(pages.index(1, BuildsTableModel::status).data().toString(),
                 QStringLiteral("Succeeded"));
    }

    // Each application is offered once and in alphabetical order, though the list has "Weather"
    // first and "Notes" three times. K3, which has none, adds no empty entry.
    void applicationsOffered()
    {
        QCOMPARE(filter_.applications(), (QStringList{"Notes", "Weather"}));
    }
};

// Runs with a core application and no GUI, which item models do not need. The moc file is included
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestBuildsFilter)
#include "tst_builds_filter.moc"
