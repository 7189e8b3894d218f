/*
 * Takes one running app through the builds list, with its data coming from a local service over
 * real requests. The tests share the app, the session and the list's state, and they depend on
 * their order: the first two run as a newly registered user, the third signs in the demo user, and
 * the later ones expect that user's eleven builds with the first page shown. The helpers look
 * widgets up by object name on the current list screen at the time of the call, so a test that
 * leaves the list has to come back before it uses them again. Failures and delays are armed at the
 * service just before the refresh that meets them.
 */
#include "app.h"
#include "app_fixture.h"
#include "builds/provider/build_provider.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/view_models/builds_table_model.h"
#include "builds/view_models/builds_view_model.h"
#include "builds/views/build_detail_view.h"
#include "builds/views/build_status_delegate.h"
#include "builds/views/builds_list_data.h"
#include "builds/views/builds_list_view.h"
#include "builds/views/builds_view.h"
#include "builds/views/status_color.h"
#include "builds/views/welcome_card.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/link_line.h"
#include "commons/controls/list_state_area.h"
#include "commons/http/api_request.h"
#include "local_service_process.h"
#include "locator.h"
#include "main/home_view.h"
#include "router.h"
#include "router/route_table.h"
#include "screenshot.h"
#include "service_sign_in.h"
#include "settings.h"
#include "shared_providers.h"
#include "styles/theme.h"
#include "table_texts.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

// The builds section against a local service, offscreen: the welcome page of a
// user without builds, then the demo user's table with its chips and pages, a
// row opened and given back, and a failed fetch retried.
class TestBuildsListScreen : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    AppFixture fixture;
    // Refers into fixture, so it is declared after it. Tests read from it what the app asked of
    // the platform, such as the addresses it opened.
    FakePlatform& platform = fixture.platform;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    // Null while the root router shows something other than the home view, for example before
    // sign-in.
    HomeView* home() { return qobject_cast<HomeView*>(router()->root()->currentScreen()); }
    StackRouter* section(RouteId id)
    {
        return home() ? home()->sectionRouter(RouteTable::sectionIndex(id)) : nullptr;
    }
    // Gives an empty name when the section or its screen is not there, so QTRY_COMPARE can poll it
    // while screens change.
    QString screenOf(RouteId id)
    {
        StackRouter* stack = section(id);
        return stack && stack->currentScreen() ? stack->currentScreen()->objectName() : QString();
    }
    // Null while another screen, such as the detail or the start form, lies on top of the list.
    // The helpers below that read a widget directly therefore need the list to be showing.
    BuildsListView* list()
    {
        return qobject_cast<BuildsListView*>(section(RouteId::buildsHome)->currentScreen());
    }
    template <class T = QWidget> T* find(const QString& name)
    {
        // Delivers pending layout requests first, so that the widget found has its final place and
        // size when a test clicks it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return list() ? list()->findChild<T*>(name) : nullptr;
    }
    ListStateArea::State state() { return find<ListStateArea>("buildsListState")->state(); }
    QString title() { return find<QLabel>("title")->text(); }
    // The named widget is the table with its surroundings; the table view itself is inside it.
    CustomDataTable* table() { return find<BuildsListData>("buildsListTable")->table(); }
    // The rows on the page shown.
    int rows() { return table()->model()->rowCount(); }
    QStringList texts(int row) { return rowTexts(table(), row); }
    // Looks on the page shown and gives -1 when no row there has the name. A build on another page
    // counts as not found.
    int rowOf(const QString& name) { return rowWith(table(), name); }
    QString statusOf(int row)
    {
        return table()->model()->index(row, BuildsTableModel::status).data().toString();
    }
    // The model hands out the status colour as a number under its own role. It is turned into a
    // real colour the same way as the build's own statusColor() is in the tests, so the two can be
    // compared.
    QColor chipOf(int row)
    {
        return colorOf(static_cast<StatusColor>(table()
                                                    ->model()
                                                    ->index(row, BuildsTableModel::status)
                                                    .data(PagedTableModel::statusColorRole)
                                                    .toInt()));
    }
    void shot(const char* name)
    {
        // Does nothing in a normal run; pictures are taken when the variable names a folder.
        if (!qEnvironmentVariableIsSet("QUORIX_SCREENSHOT_DIR"))
            return;
        QTest::qWait(400);
        QVERIFY(saveScreenshot(fixture.app, name));
    }
    // Returns to the list from whatever screen or section a test has reached. A failed check in
    // here ends this helper but not the calling test, which runs on and is still reported as
    // failed.
    void backToTheList()
    {
        router()->navigate(BuildsListRoute());
        QTRY_COMPARE(screenOf(RouteId::buildsHome), QStringLiteral("BuildsListView"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start({"--seed", "demo"}));
        // Set before the app starts, so that its requests go to the local service.
        qputenv("QUORIX_BASE_URL", service.baseUrl().toString().toUtf8());
        applyDarkTheme(*qApp);
        fixture.start(AppFixture::Splash::quiet, {1280, 900});
        // The service holds the demo data, but a user registered now has no builds. One service
        // can therefore show both the empty list and, after the demo user signs in, the full one.
        const auto registered =
            QCoro::waitFor(APIRequest::post(QStringLiteral("api/v1/register/"),
                                            QJsonObject{{"email", "newcomer@quorix.local"},
                                                        {"username", "newcomer"},
                                                        {"password", "newcomer-pw1"}},
                                            false));
        QVERIFY(!registered.hasError);
        QVERIFY(signInAtService(locator().get<SharedProviders>()->userProvider(),
                                "newcomer@quorix.local", "newcomer-pw1"));
        // The section routers belong to the home view, so it has to be in place before the list is
        // opened in one of them.
        router()->replace(HomeRoute());
        router()->navigate(BuildsListRoute());
        QTRY_COMPARE(screenOf(RouteId::buildsHome), QStringLiteral("BuildsListView"));
    }

    void cleanupTestCase() { fixture.stop(); }

    void aNewcomerIsWelcomed()
    {
        // The list reaches this state once its fetch has come back with nothing; the plain checks
        // below rely on that wait.
        QTRY_COMPARE(state(), ListStateArea::State::empty);
        QCOMPARE(title(), QStringLiteral("Welcome to Quorix"));
        QCOMPARE(find<QLabel>("subtitle")->text(),
                 QStringLiteral("Choose how you would like to start"));
        QVERIFY(!find("buildsListActions")->isVisible());
        // The table is not there at all for a newcomer. That differs from a failed fetch or a
        // search without matches, where it exists but is hidden.
        QVERIFY(!find("buildsListTable"));
        shot("builds-welcome");

        // The tutorials link goes through the URL opener.
        find<LinkLine>("buildsListWelcomeFeelingLost")->activate("tutorials");
        QCOMPARE(platform.urlOpener->opened,
                 QList<QUrl>{QUrl(settings().documentationUrl + "/en/latest/tutorial/index.html")});
    }

    void welcomeCardsAnswerPointerAndKeyboard()
    {
        auto* create = find<WelcomeCard>("buildsListWelcomeCreateBuild");
        QCOMPARE(create->illustrationHeight(), double(WelcomeCard::illustrationRestHeight));
        // The illustration grows while its card has the focus and shrinks when the focus leaves.
        // The size changes over time, so both ends are waited for.
        create->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(create->illustrationHeight(), double(WelcomeCard::illustrationGrownHeight));
        QTest::keyClick(create, Qt::Key_Tab);
        QVERIFY(find<WelcomeCard>("buildsListWelcomeLinkAccount")->hasFocus());
        QTRY_COMPARE(create->illustrationHeight(), double(WelcomeCard::illustrationRestHeight));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(create->hasFocus());
        // Return, a mouse click and Space are each tried on one of the three cards, and each card
        // leads to a different screen.
        QTest::keyClick(create, Qt::Key_Return);
        QTRY_COMPARE(section(RouteId::buildsHome)->stack().back(), RouteId::builds);
        backToTheList();

        QTest::mouseClick(find<WelcomeCard>("buildsListWelcomeLinkAccount"), Qt::LeftButton);
        // This card leads into another section, so the screen is looked up there and not under the
        // builds section.
        QTRY_COMPARE(screenOf(RouteId::appleHome), QStringLiteral("AppleAddView"));
        backToTheList();
        QTest::keyClick(find<WelcomeCard>("buildsListWelcomeLinkApp"), Qt::Key_Space);
        QTRY_COMPARE(screenOf(RouteId::applicationsHome), QStringLiteral("ApplicationsCreateView"));
        backToTheList();
    }

    void theDemoUserSeesTheTableWithChipsAndPages()
    {
        // No navigation follows the sign-in: the list already on screen has to turn from the
        // welcome page into the table by itself.
        QVERIFY(signInAtService(locator().get<SharedProviders>()->userProvider()));
        QTRY_COMPARE(state(), ListStateArea::State::none);
        QCOMPARE(title(), QStringLiteral("Builds"));
        QVERIFY(find<QLabel>("subtitle")->text().contains("Learn more"));
        QVERIFY(find("buildsListActions")->isVisible());
        QCOMPARE(find<QAbstractButton>("buildsListRefreshButton")->toolTip(),
                 QStringLiteral("Refresh"));

        QCOMPARE(rows(), 10);
        QCOMPARE(find<QLabel>("PageRange")->text(), QStringLiteral("1–10 of 11"));
        // The page turned to further down holds one row, first-release, so this name is on neither
        // page: it is not among the user's eleven builds.
        QCOMPARE(rowOf("alice-nightly"), -1);
        // One chip per row, in the colour of its status.
        QVERIFY(qobject_cast<BuildStatusDelegate*>(
            table()->itemDelegateForColumn(BuildsTableModel::status)));
        const QList<Build>& builds =
            *locator().get<SharedProviders>()->get<BuildProvider>().builds();
        // A set keeps one entry per colour, so its size tells how many different colours the ten
        // rows show.
        QSet<QRgb> colours;
        for (int row = 0; row < rows(); ++row) {
            // Finds the build behind a row by its key. The texts are compared cell by cell, so a
            // key has to fill a whole cell to match and a part of one is not enough.
            const auto build = std::find_if(builds.begin(), builds.end(), [&](const Build& b) {
                return texts(row).contains(b.key.value_or("-"));
            });
            QVERIFY(build != builds.end());
            // A build without a status shows a slash, as does a missing finish time.
            QCOMPARE(statusOf(row), build->status.value_or("/"));
            QCOMPARE(chipOf(row), colorOf(build->statusColor()));
            colours.insert(chipOf(row).rgba());
        }
        QCOMPARE(colours.size(), 6); // green, red, orange, blue, pink, purple
        // A running build has no finish time.
        QCOMPARE(texts(rowOf("running-build")).last(), QStringLiteral("/"));
        shot("builds-list");

        QTest::mouseClick(find("NextPage"), Qt::LeftButton);
        QCOMPARE(rows(), 1);
        QVERIFY(rowOf("first-release") >= 0);
        // Back to the first page, because rowOf() sees the page shown and the next test looks for
        // its build there.
        QTest::mouseClick(find("PreviousPage"), Qt::LeftButton);
    }

    void aRowOpensItsBuildAndShowsItAsItComesBack()
    {
        // Set up before the row is opened, so that a fetch at any point of the visit would be
        // counted at the end.
        QSignalSpy listChanged(&locator().get<SharedProviders>()->get<BuildProvider>(),
                               &BuildProvider::changed);
        int row = rowOf("store-check");
        QVERIFY(row >= 0);
        clickRow(table(), row);
        QTRY_COMPARE(screenOf(RouteId::buildsHome), QStringLiteral("BuildDetailView"));
        auto* detail =
            qobject_cast<BuildDetailView*>(section(RouteId::buildsHome)->currentScreen());
        Build opened = detail->viewModel()->openedBuild();
        QCOMPARE(opened.name, QStringLiteral("store-check"));
        QVERIFY(detail->viewModel()->previewFromList());

        // The detail screen closes with the build as it last saw it.
        opened.status = QStringLiteral("Archived");
        opened.statusCode = QStringLiteral("archived");
        // The changed status exists in this copy alone; the service was not told. If the row shows
        // Archived afterwards, it can only have come from the value handed back here.
        section(RouteId::buildsHome)->pop(QVariant::fromValue(opened));
        QTRY_COMPARE(screenOf(RouteId::buildsHome), QStringLiteral("BuildsListView"));
        QTRY_COMPARE(statusOf(rowOf("store-check")), QStringLiteral("Archived"));
        QCOMPARE(chipOf(rowOf("store-check")), colorOf(StatusColor::purple));

        // Closing without a build keeps the row; the keyboard opens a row too.
        row = rowOf("store-check");
        table()->setFocus(Qt::TabFocusReason);
        // Return opens the current row, so the row has to be made current first.
        table()->setCurrentIndex(table()->model()->index(row, 0));
        QTest::keyClick(table(), Qt::Key_Return);
        QTRY_COMPARE(screenOf(RouteId::buildsHome), QStringLiteral("BuildDetailView"));
        // The row hands on the build as it was given back, not as it was first fetched.
        QCOMPARE(qobject_cast<BuildDetailView*>(section(RouteId::buildsHome)->currentScreen())
                     ->viewModel()
                     ->openedBuild()
                     .statusCode,
                 QStringLiteral("archived"));
        // Closed without a value, the list has nothing to take over and must leave the row as it
        // is.
        section(RouteId::buildsHome)->pop();
        QTRY_COMPARE(screenOf(RouteId::buildsHome), QStringLiteral("BuildsListView"));
        QCOMPARE(statusOf(rowOf("store-check")), QStringLiteral("Archived"));
        QCOMPARE(listChanged.size(), 0); // no new fetch, the shared list untouched
    }

    // Picks the entry `steps` below the first of a drop-down, by keyboard.
    void pick(const QString& dropdown, int steps)
    {
        // The keys go to the inner widget that takes the focus on behalf of the drop-down.
        QWidget* edit = find(dropdown)->focusProxy();
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_Down); // opens the list at the entry shown
        // Moves to the first entry, so that steps counts from there whatever was chosen before.
        // With 3, three presses of Down reach the fourth entry; with 0, Return takes the first.
        QTest::keyClick(edit, Qt::Key_PageUp);
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QLineEdit* search() { return find("buildsListSearch")->findChild<QLineEdit*>(); }
    QString count() { return find<QLabel>("buildsListMatchCount")->text(); }
    // The names in the order shown, from the current page only.
    QStringList names()
    {
        QStringList names;
        for (int row = 0; row < rows(); ++row)
            names.append(texts(row).at(BuildsTableModel::name));
        return names;
    }

    // The search, the filters and the order: Ctrl+F, a search typed, a status
    // picked, a heading clicked, nothing matching, a refresh that keeps them.
    void searchFilterAndSort()
    {
        // Starts on the second page, whose first record is number 10, so that the return to record
        // 0 after the search can be seen.
        QTest::mouseClick(find("NextPage"), Qt::LeftButton);
        QCOMPARE(table()->pagedModel()->firstRecord(), 10);
        table()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(table(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(search()->hasFocus());
        QCOMPARE(search()->accessibleName(), QStringLiteral("Search"));
        // The count appears only while something narrows the list.
        QVERIFY(!find("buildsListMatchCount")->isVisible());
        // Typed in upper case, it still finds store-check.
        QTest::keyClicks(search(), "STORE");
        QCOMPARE(names(), QStringList{"store-check"});
        QCOMPARE(table()->pagedModel()->firstRecord(), 0); // back to the first page
        QVERIFY(find("buildsListMatchCount")->isVisible());
        QCOMPARE(count(), QStringLiteral("1 of 11 builds"));

        search()->selectAll();
        QTest::keyClick(search(), Qt::Key_Backspace);
        QCOMPARE(rows(), 10);
        // The filter works on all eleven builds and not just on the page shown; two of them have
        // failed.
        pick("buildsListStatusFilter", 3); // Failed
        QCOMPARE(count(), QStringLiteral("2 of 11 builds"));
        QCOMPARE(names().size(), 2);
        QVERIFY(names().contains("tester-build"));
        shot("builds-list-filtered");

        // A heading sorts by its column; again, the other way.
        QHeaderView* heading = table()->horizontalHeader();
        // Clicks the middle of a heading, clear of the edges where a drag resizes the column. The
        // position is taken in the viewport's coordinates, which is where the click is sent.
        const auto clickHeading = [heading](int column) {
            QTest::mouseClick(
                heading->viewport(), Qt::LeftButton, {},
                QPoint(heading->sectionViewportPosition(column) + heading->sectionSize(column) / 2,
                       heading->height() / 2));
        };
        clickHeading(BuildsTableModel::name);
        // Sorts a copy of what is shown and compares it with the rows: they are equal only if the
        // table already had that order.
        QStringList sorted = names();
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names(), sorted);
        QCOMPARE(table()->model()->headerData(BuildsTableModel::name, Qt::Horizontal).toString(),
                 QStringLiteral("Name ↑"));
        clickHeading(BuildsTableModel::name);
        std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(names(), sorted);

        // A refresh keeps the search, the filter and the order.
        BuildProvider& provider = locator().get<SharedProviders>()->get<BuildProvider>();
        QSignalSpy fetched(&provider, &BuildProvider::changed);
        QTest::mouseClick(find("buildsListRefreshButton"), Qt::LeftButton);
        // Right after the click loading() can still be false because the fetch has not begun.
        // Asking for two changed signals as well keeps the wait from ending before the new data is
        // in.
        QTRY_VERIFY(fetched.size() >= 2 && !provider.loading());
        QCOMPARE(state(), ListStateArea::State::none);
        QCOMPARE(count(), QStringLiteral("2 of 11 builds"));
        QCOMPARE(names(), sorted);
        // The text is read as a Qt property, so the class of the inner widget need not be known
        // here.
        QCOMPARE(find("buildsListStatusFilter")->focusProxy()->property("text").toString(),
                 QStringLiteral("Failed"));

        // Nothing matching: the way out clears the search and filters.
        search()->setFocus();
        // The Failed filter is still set, so search and filter apply together here, and the button
        // has to undo both for all eleven builds to return.
        QTest::keyClicks(search(), "no such build");
        QVERIFY(find("buildsListNoMatch")->isVisible());
        QVERIFY(!find("buildsListTable")->isVisible());
        QCOMPARE(count(), QStringLiteral("0 of 11 builds"));
        QTest::mouseClick(find("buildsListNoMatchClear"), Qt::LeftButton);
        QVERIFY(!find("buildsListNoMatch")->isVisible());
        QVERIFY(find("buildsListTable")->isVisible());
        QVERIFY(search()->text().isEmpty());
        QVERIFY(!find("buildsListMatchCount")->isVisible());
        QCOMPARE(find<QLabel>("PageRange")->text(), QStringLiteral("1–10 of 11"));
        // Puts the order back as well: the arrow leaves the heading, and the tests that follow
        // find their rows on the first page again.
        pick("buildsListOrder", 0); // newest first again
        QCOMPARE(table()->model()->headerData(BuildsTableModel::name, Qt::Horizontal).toString(),
                 QStringLiteral("Name"));
    }

    // A finished build starts again from the list's context menu and from its
    // detail screen: the start form opens with its settings.
    void aFinishedBuildStartsAgain()
    {
        const int row = rowOf("tester-build");
        QVERIFY(row >= 0);
        table()->setFocus(Qt::TabFocusReason);
        // A context menu opened by keyboard carries no useful position, as the empty points below
        // show, so the current row decides which build the menu is for.
        table()->setCurrentIndex(table()->model()->index(row, 0));
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        // sendEvent delivers at once, which an event living on the stack needs; a posted one would
        // be deleted by Qt later.
        QCoreApplication::sendEvent(table(), &menuKey);
        auto* menu = find<QMenu>("buildsListRowMenu");
        QTRY_VERIFY(menu && menu->isVisible());
        auto* startAgain = menu->findChild<QAction*>("buildsListStartAgain");
        QVERIFY(startAgain->isEnabled());
        startAgain->trigger();
        QTRY_COMPARE(screenOf(RouteId::buildsHome), QStringLiteral("BuildsView"));
        auto* form = qobject_cast<BuildsView*>(section(RouteId::buildsHome)->currentScreen());
        QCOMPARE(form->viewModel()->selectedBuildType(), QStringLiteral("ad-hoc"));
        // The build type is set as soon as the form is open, while the version is waited for.
        QTRY_COMPARE(form->viewModel()->selectedFlutterVersion(), QStringLiteral("3.24.5"));
        backToTheList();

        clickRow(table(), rowOf("tester-build"));
        QTRY_COMPARE(screenOf(RouteId::buildsHome), QStringLiteral("BuildDetailView"));
        auto* detail =
            qobject_cast<BuildDetailView*>(section(RouteId::buildsHome)->currentScreen());
        auto* again = detail->findChild<QAbstractButton*>("buildDetailStartAgain");
        // The button is there from the start but shows up later, so its visibility is waited for
        // before the key is sent.
        QTRY_VERIFY(again->isVisible());
        QCOMPARE(again->text(), QStringLiteral("Start again"));
        QTest::keyClick(again, Qt::Key_Space);
        QTRY_COMPARE(screenOf(RouteId::buildsHome), QStringLiteral("BuildsView"));
        // Fetched anew, since this is another form than the one left with backToTheList() above.
        form = qobject_cast<BuildsView*>(section(RouteId::buildsHome)->currentScreen());
        QCOMPARE(form->viewModel()->selectedBuildType(), QStringLiteral("ad-hoc"));
        backToTheList();
    }

    // A busy service is waited for where the list loads, the wait counting down.
    void aBusyServiceIsWaitedFor()
    {
        // Tells the service to answer the next request for the builds with 429 and a wait of 2
        // seconds. With a count of 1 the request after that gets a normal answer.
        const auto armed = QCoro::waitFor(APIRequest::post(
            QStringLiteral("local-service/busy-next/"),
            QJsonObject{
                {"count", 1}, {"status", 429}, {"retry_after", 2}, {"path", "/api/v1/builds/"}},
            false));
        QVERIFY(!armed.hasError);
        QTest::mouseClick(find("buildsListRefreshButton"), Qt::LeftButton);
        auto* busy = find<QLabel>("serviceBusyLine");
        QTRY_VERIFY(busy->isVisible());
        QCOMPARE(state(), ListStateArea::State::loading);
        // Of the 2 seconds one may have passed before the text is read, so both 2 and 1 are
        // accepted.
        const QRegularExpression countDown(
            QStringLiteral("^The service is busy; trying again in [12] s$"));
        QVERIFY2(countDown.match(busy->text()).hasMatch(), qPrintable(busy->text()));
        QCOMPARE(busy->accessibleName(), busy->text());
        // Nothing is clicked here: the list has to try again by itself when the wait is over.
        QTRY_COMPARE(state(), ListStateArea::State::none);
        QVERIFY(!busy->isVisible());
        QCOMPARE(rows(), 10);
    }

    void aFailedFetchOffersARetry()
    {
        // Arms one failure with 503 for the builds. Unlike the busy answer it is not waited out:
        // the list stops in the failed state until the user asks again.
        const auto armed = QCoro::waitFor(
            APIRequest::post(QStringLiteral("local-service/fail-next/"),
                             QJsonObject{{"status", 503}, {"path", "/api/v1/builds/"}}, false));
        QVERIFY(!armed.hasError);
        QTest::mouseClick(find("buildsListRefreshButton"), Qt::LeftButton);
        QTRY_COMPARE(state(), ListStateArea::State::failed);
        QVERIFY(!find("buildsListActions")->isVisible());
        // The table from the earlier fetch still exists but must not show old rows beside the
        // failure.
        QVERIFY(!find("buildsListTable")->isVisible());
        auto* retry = find<QAbstractButton>("retryButton");
        QVERIFY(retry->isVisible());
        // The failure was armed for one request, so this second one succeeds and the ten rows
        // return.
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(state(), ListStateArea::State::none);
        QCOMPARE(rows(), 10);
    }
};

QTEST_MAIN(TestBuildsListScreen)
#include "tst_builds_list_screen.moc"
