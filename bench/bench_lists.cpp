// Lists benchmark: the client's tables against long lists. The local service
// is seeded with 10,000 builds, 1,000 teams and 500 developer accounts of 10
// applications each (--seed scale), and the real screens are driven offscreen
// as a user would: sign in, the builds list, 100 pages forward, a search typed
// key by key, a status filter, a sort and clearing them, the Teams section,
// the developer accounts, the applications. Prints for each list the
// time from its answer to its first page on screen and the memory it took,
// for each step the longest stall of the event loop within it, then as its
// last line
// "lists max stall T ms resident R MiB paging growth G MiB per 100 pages":
// the longest stall of the event loop over the tour, the peak resident size of
// the process, and the resident growth from the first page of builds to the
// 101st.
//
// Screens are found by the object names of the route table, the controls by
// their object names: loginEmailInput, loginPasswordInput, railTeam, railApple,
// railApplications, NextPage, PageRange, buildsListSearch,
// buildsListStatusFilter, buildsListOrder, buildsListClearFilters, and the
// tables buildsListTable,
// _TeamListData, appleListTable and applicationsListTable.
//
//   bench_lists

#include "app_fixture.h"
#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "bench_output.h"
#include "builds/provider/build_provider.h"
#include "local_service_process.h"
#include "locator.h"
#include "process_status.h"
#include "router.h"
#include "section_screens.h"
#include "shared_providers.h"
#include "stall_meter.h"
#include "team/provider/team_provider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

constexpr int kPages = 100;
constexpr qint64 kStepTimeoutMs = 300'000;

double mebibytes(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// Nanoseconds since the start of the tour.
qint64 now()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.nsecsElapsed();
}

void reportStall(StallMeter& stalls, const QString& step)
{
    say(QStringLiteral("longest stall while %1: %2 ms").arg(step, fixed(stalls.endStep(), 0)));
}

double millisecondsBetween(qint64 fromNs, qint64 toNs)
{
    return double(toNs - fromNs) / 1e6;
}

// Turns the event loop until `done` holds, or the step's time is over.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer deadline;
    deadline.start();
    while (!done()) {
        if (deadline.hasExpired(kStepTimeoutMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

QWidget* rootScreen()
{
    return locator().get<AppRouter>()->root()->currentScreen();
}

bool isNamed(QWidget* widget, const char* name)
{
    return widget && widget->objectName() == QLatin1String(name);
}

// When a named widget was first painted whole since `arm`: the end of the
// first paint pass that reached it or one of its children.
class PaintWatch : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }

    void arm(const QString& widgetName)
    {
        widgetName_ = widgetName;
        reached_ = false;
        paintedNs_.reset();
    }
    bool painted() const { return paintedNs_.has_value(); }
    qint64 paintedNs() const { return *paintedNs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !reached_ && !widgetName_.isEmpty() &&
            watched->isWidgetType() && withinWatched(static_cast<QWidget*>(watched))) {
            reached_ = true;
            // Runs once the paint pass under way has ended.
            QTimer::singleShot(0, this, [this] { paintedNs_ = now(); });
        }
        return false;
    }

private:
    bool withinWatched(QWidget* widget) const
    {
        for (; widget; widget = widget->parentWidget()) {
            if (widget->objectName() == widgetName_)
                return true;
        }
        return false;
    }

    QString widgetName_;
    bool reached_ = false;
    std::optional<qint64> paintedNs_;
};

// When a shared list object started fetching its list and when it held it,
// seen before any screen hears of it.
struct ListTimes {
    qint64 requestedNs = 0;
    std::optional<qint64> heldNs;
    qsizetype rows = 0;
};

// Records in `times` when the provider starts a fetch and when it holds the
// list that `rows` gives, until disconnected.
template <class Provider, class Rows>
QMetaObject::Connection watchList(Provider& provider, ListTimes& times, Rows rows)
{
    const auto check = [&provider, &times, rows] {
        if (provider.loading()) {
            times.requestedNs = now();
            times.heldNs.reset();
        } else if (!times.heldNs && rows(provider)) {
            times.heldNs = now();
            times.rows = rows(provider)->size();
        }
    };
    check();
    return QObject::connect(&provider, &Provider::changed, &provider, check);
}

SharedProviders& providers()
{
    return *locator().get<SharedProviders>();
}

// Opens a section from the navigation rail and waits for its table to be
// drawn with the list held by `provider`. Starting the list object before the
// rail is clicked starts its fetch as the screen would, and lets the watch hear
// of the list first.
template <class Provider, class Rows>
std::optional<ListTimes> openSection(PaintWatch& paints, const char* railItem, RouteId section,
                                     const char* screenName, const char* tableName, Rows rows)
{
    paints.arm(QString::fromLatin1(tableName));
    ListTimes times;
    // A list already held when the section opens counts from here.
    times.requestedNs = now();
    const QMetaObject::Connection watch = watchList(providers().get<Provider>(), times, rows);
    auto* item =
        rootScreen() ? rootScreen()->findChild<QWidget*>(QString::fromLatin1(railItem)) : nullptr;
    if (!item) {
        say(QStringLiteral("no %1 in the navigation rail").arg(QLatin1String(railItem)));
        return std::nullopt;
    }
    QTest::mouseClick(item, Qt::LeftButton);
    const bool shown = waitFor([&] {
        return isNamed(sectionScreen(section), screenName) && times.heldNs && paints.painted();
    });
    QObject::disconnect(watch);
    if (!shown) {
        say(QStringLiteral("%1 did not show %2")
                .arg(QLatin1String(screenName), QLatin1String(tableName)));
        return std::nullopt;
    }
    return times;
}

// `residentBefore`: the resident size before the list was asked for.
void reportList(const QString& what, const ListTimes& times, qint64 shownNs, qint64 residentBefore)
{
    const qint64 resident = processStatusBytes("VmRSS");
    const qint64 growth = resident - residentBefore;
    say(QStringLiteral("%1: %2 rows held %3 ms after the request, first page shown %4 ms after "
                       "they were held, "
                       "resident %5 MiB (%6%7 MiB)")
            .arg(what)
            .arg(times.rows)
            .arg(fixed(millisecondsBetween(times.requestedNs, *times.heldNs), 0))
            .arg(fixed(millisecondsBetween(*times.heldNs, shownNs), 0))
            .arg(fixed(mebibytes(resident), 1))
            .arg(growth >= 0 ? QStringLiteral("+") : QString())
            .arg(fixed(mebibytes(growth), 1)));
}

// Signs in on the sign-in screen; the builds list object is watched from
// before, through `watch`.
bool signIn(PaintWatch& paints, ListTimes& builds, QMetaObject::Connection& watch)
{
    if (!waitFor([] { return isNamed(rootScreen(), "LoginView"); })) {
        say(QStringLiteral("the sign-in screen did not show"));
        return false;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* email = rootScreen()->findChild<QWidget*>(QStringLiteral("loginEmailInput"));
    auto* password = rootScreen()->findChild<QWidget*>(QStringLiteral("loginPasswordInput"));
    QLineEdit* emailLine = email ? email->findChild<QLineEdit*>() : nullptr;
    QLineEdit* passwordLine = password ? password->findChild<QLineEdit*>() : nullptr;
    if (!emailLine || !passwordLine) {
        say(QStringLiteral("the sign-in screen has no e-mail or password field"));
        return false;
    }
    // The list object is there before the builds list screen, so its watch
    // hears of the list first; signing in starts its fetch.
    watch = watchList(providers().get<BuildProvider>(), builds,
                      [](const BuildProvider& provider) { return provider.builds(); });
    paints.arm(QStringLiteral("buildsListTable"));
    QTest::keyClicks(emailLine, QStringLiteral("demo@quorix.local"));
    QTest::keyClicks(passwordLine, QStringLiteral("demo-password"));
    const qint64 submitted = now();
    QTest::keyClick(passwordLine, Qt::Key_Return);
    if (!waitFor([] { return isNamed(rootScreen(), "HomeView"); })) {
        say(QStringLiteral("signing in did not lead to the home screen"));
        return false;
    }
    say(QStringLiteral("signed in: home screen %1 ms after submitting")
            .arg(fixed(millisecondsBetween(submitted, now()), 0)));
    return true;
}

// Pages forward `kPages` times, each time until the page is drawn; the
// longest and the average time of a page.
bool pageForward(PaintWatch& paints, QWidget* list)
{
    double longestMs = 0;
    double totalMs = 0;
    for (int page = 0; page < kPages; ++page) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* next = list->findChild<QWidget*>(QStringLiteral("NextPage"));
        if (!next || !next->isEnabled()) {
            say(QStringLiteral("no next page after %1 pages").arg(page));
            return false;
        }
        paints.arm(QStringLiteral("buildsListTable"));
        const qint64 clicked = now();
        QTest::mouseClick(next, Qt::LeftButton);
        if (!waitFor([&] { return paints.painted(); })) {
            say(QStringLiteral("page %1 was not drawn").arg(page + 2));
            return false;
        }
        const double ms = millisecondsBetween(clicked, paints.paintedNs());
        longestMs = std::max(longestMs, ms);
        totalMs += ms;
    }
    auto* range = list->findChild<QLabel*>(QStringLiteral("PageRange"));
    const QString expected = QStringLiteral("%1–").arg(kPages * 10 + 1);
    if (!range || !range->text().startsWith(expected)) {
        say(QStringLiteral("after %1 pages the list shows %2, not rows from %3")
                .arg(kPages)
                .arg(range ? range->text() : QStringLiteral("no page range"))
                .arg(kPages * 10 + 1));
        return false;
    }
    say(QStringLiteral("builds paging: %1 pages to %2, %3 ms a page on average, longest %4 ms")
            .arg(kPages)
            .arg(range->text(), fixed(totalMs / kPages, 1), fixed(longestMs, 0)));
    return true;
}

// The builds list's search, filter and order on the 10,000 builds: types a
// search key by key, picks the "Succeeded" status, sorts by the name column
// and clears them all, each time until the table is drawn.
bool searchAndFilter(PaintWatch& paints, QWidget* list)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* search = list->findChild<QWidget*>(QStringLiteral("buildsListSearch"));
    QLineEdit* searchLine = search ? search->findChild<QLineEdit*>() : nullptr;
    auto* status = list->findChild<QWidget*>(QStringLiteral("buildsListStatusFilter"));
    auto* order = list->findChild<QWidget*>(QStringLiteral("buildsListOrder"));
    auto* table = list->findChild<QTableView*>();
    auto* range = list->findChild<QLabel*>(QStringLiteral("PageRange"));
    if (!searchLine || !status || !order || !table || !range) {
        say(QStringLiteral("the builds list has no search, status filter, order or table"));
        return false;
    }
    double longestMs = 0;
    // Runs one user action and waits until the table is drawn again.
    const auto drawn = [&](const QString& what, const std::function<void()>& act) {
        paints.arm(QStringLiteral("buildsListTable"));
        const qint64 started = now();
        act();
        if (!waitFor([&] { return paints.painted(); })) {
            say(QStringLiteral("the table was not drawn after %1").arg(what));
            return false;
        }
        longestMs = std::max(longestMs, millisecondsBetween(started, paints.paintedNs()));
        return true;
    };
    // Picks the entry `steps` below the one shown in a drop-down, by keyboard.
    const auto pick = [](QWidget* dropdown, Qt::Key direction, int steps) {
        QWidget* edit = dropdown->focusProxy() ? dropdown->focusProxy() : dropdown;
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_Down);
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(edit, direction);
        QTest::keyClick(edit, Qt::Key_Return);
    };

    searchLine->setFocus(Qt::ShortcutFocusReason);
    const QString typed = QStringLiteral("ld-777");
    for (const QChar key : typed) {
        if (!drawn(QStringLiteral("typing %1").arg(key),
                   [&] { QTest::keyClick(searchLine, key.toLatin1()); }))
            return false;
    }
    const QString searched = range->text();
    if (!drawn(QStringLiteral("picking a status"), [&] { pick(status, Qt::Key_Down, 2); }))
        return false;
    const QString filtered = range->text();
    QHeaderView* heading = table->horizontalHeader();
    const int nameColumn = 2;
    const QPoint nameHeading(heading->sectionViewportPosition(nameColumn) +
                                 heading->sectionSize(nameColumn) / 2,
                             heading->height() / 2);
    if (!drawn(QStringLiteral("sorting"),
               [&] { QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, nameHeading); }))
        return false;
    auto* clear = list->findChild<QWidget*>(QStringLiteral("buildsListClearFilters"));
    if (!clear || !drawn(QStringLiteral("clearing the filters"),
                         [&] { QTest::mouseClick(clear, Qt::LeftButton); }))
        return false;
    if (!drawn(QStringLiteral("going back to list order"), [&] { pick(order, Qt::Key_PageUp, 1); }))
        return false;
    if (range->text() != QStringLiteral("1–10 of 10000")) {
        say(QStringLiteral("after clearing the list shows %1").arg(range->text()));
        return false;
    }
    say(QStringLiteral("builds search \"%1\": %2, with the status filter %3; longest wait for "
                       "the table %4 ms")
            .arg(typed, searched, filtered, fixed(longestMs, 0)));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorix.*.debug=false"));

    LocalServiceProcess service;
    if (!service.start({QStringLiteral("--seed"), QStringLiteral("scale")})) {
        say(QStringLiteral("the local service did not start"));
        return 1;
    }
    say(QStringLiteral(
        "local service seeded with 10000 builds, 1000 teams and 500 developer accounts of "
        "10 applications each"));
    qputenv("QUORIX_BASE_URL", service.baseUrl().toString().toUtf8());
    // The tour measures the tables, not the wire: on a loaded machine the
    // answer of 10,000 builds may take longer than a call's usual limit.
    if (qEnvironmentVariableIsEmpty("QUORIX_REQUEST_TIMEOUT_MS"))
        qputenv("QUORIX_REQUEST_TIMEOUT_MS", QByteArray::number(kStepTimeoutMs));
    AppFixture fixture;
    fixture.start(AppFixture::Splash::real, {1280, 800});
    PaintWatch paints;
    StallMeter stalls;
    stalls.start();

    const qint64 signedOutResident = processStatusBytes("VmRSS");
    ListTimes builds;
    QMetaObject::Connection buildsWatch;
    if (!signIn(paints, builds, buildsWatch))
        return 1;
    reportStall(stalls, QStringLiteral("signing in"));
    const bool listShown = waitFor([&] {
        return isNamed(sectionScreen(RouteId::buildsHome), "BuildsListView") && builds.heldNs &&
               paints.painted();
    });
    QObject::disconnect(buildsWatch);
    if (!listShown) {
        say(QStringLiteral("the builds list did not show its first page"));
        return 1;
    }
    reportList(QStringLiteral("builds"), builds, paints.paintedNs(), signedOutResident);
    reportStall(stalls, QStringLiteral("the builds list took its answer"));

    const qint64 firstPageResident = processStatusBytes("VmRSS");
    if (!pageForward(paints, sectionScreen(RouteId::buildsHome)))
        return 1;
    const qint64 pagingGrowth = processStatusBytes("VmRSS") - firstPageResident;
    say(QStringLiteral("resident after the first page %1 MiB, after %2 more pages %3 MiB")
            .arg(fixed(mebibytes(firstPageResident), 1))
            .arg(kPages)
            .arg(fixed(mebibytes(firstPageResident + pagingGrowth), 1)));
    reportStall(stalls, QStringLiteral("paging the builds"));
    if (!searchAndFilter(paints, sectionScreen(RouteId::buildsHome)))
        return 1;
    reportStall(stalls, QStringLiteral("searching, filtering and sorting the builds"));

    struct Section {
        QString what;
        std::function<std::optional<ListTimes>()> open;
    };
    const std::vector<Section> sections{
        {QStringLiteral("teams"),
         [&] {
             return openSection<TeamProvider>(
                 paints, "railTeam", RouteId::teamHome, "TeamListView", "_TeamListData",
                 [](const TeamProvider& provider) { return provider.teams(); });
         }},
        {QStringLiteral("developer accounts"),
         [&] {
             return openSection<AppleProvider>(
                 paints, "railApple", RouteId::appleHome, "AppleListView", "appleListTable",
                 [](const AppleProvider& provider) { return provider.developerAccounts(); });
         }},
        {QStringLiteral("applications"),
         [&] {
             return openSection<ApplicationsProvider>(
                 paints, "railApplications", RouteId::applicationsHome, "ApplicationsListView",
                 "applicationsListTable",
                 [](const ApplicationsProvider& provider) { return provider.applications(); });
         }},
    };
    for (const Section& section : sections) {
        const qint64 before = processStatusBytes("VmRSS");
        const std::optional<ListTimes> times = section.open();
        if (!times)
            return 1;
        reportList(section.what, *times, paints.paintedNs(), before);
        reportStall(stalls, QStringLiteral("opening the ") + section.what);
    }
    stalls.stop();

    const qint64 peak = processStatusBytes("VmHWM");
    say(QStringLiteral("resident at the end of the tour %1 MiB, peak %2 MiB")
            .arg(fixed(mebibytes(processStatusBytes("VmRSS")), 1), fixed(mebibytes(peak), 1)));
    say(QStringLiteral("lists max stall %1 ms resident %2 MiB paging growth %3 MiB per 100 pages")
            .arg(fixed(stalls.longestStallMs(), 0), fixed(mebibytes(peak), 0),
                 fixed(mebibytes(pagingGrowth) * 100.0 / kPages, 1)));
    fixture.stop();
    return 0;
}
