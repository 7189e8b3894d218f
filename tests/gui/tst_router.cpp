/*
 * Drives the router of a running app and compares the stacks of route ids with the screen that is
 * shown. Navigation has two levels: the root stack holds screens such as splash, sign-in and home,
 * and the home frame holds one stack per section, 1 for builds, 2 for applications, 3 for Apple
 * accounts and 4 for teams. The helpers read both levels, and those that go through the home frame
 * need it to be on top of the root stack. A new app is started before each case and stopped after
 * it, so no stack carries over. Results of a push are caught by a coroutine into a shared optional
 * that the test can poll.
 */
#include "app.h"
#include "app_fixture.h"
#include "commons/controls/tab_controller.h"
#include "locator.h"
#include "main.h"
#include "main/home_view.h"
#include "router.h"
#include "router/route_table.h"

#include <QAbstractButton>
#include <QtTest>
#include <optional>

namespace {

// Both parameters are taken by value, so they live in the coroutine's frame while it waits. A
// reference to a caller's local would dangle once resultOf() has returned.
QCoro::Task<> keepResult(QCoro::Task<QVariant> push, std::shared_ptr<std::optional<QVariant>> out)
{
    *out = co_await push;
}

std::shared_ptr<std::optional<QVariant>> resultOf(QCoro::Task<QVariant> push)
{
    // Two kinds of empty are kept apart: an optional without a value means that the push is still
    // pending, while one holding an invalid QVariant means that it completed without a result.
    auto out = std::make_shared<std::optional<QVariant>>();
    // The returned task is dropped on purpose. A QCoro task starts at once and runs on without its
    // handle, so the result still arrives.
    keepResult(std::move(push), out);
    return out;
}

using Stack = std::vector<RouteId>;

} // namespace

class TestRouter : public QObject {
    Q_OBJECT

    AppFixture fixture;
    FakePlatform& platform = fixture.platform;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    Stack rootStack() { return router()->root()->stack(); }
    HomeView* home() { return qobject_cast<HomeView*>(router()->root()->currentScreen()); }
    int activeSection() { return home()->tabs()->activeIndex(); }
    Stack sectionStack(int index) { return home()->sectionRouter(index)->stack(); }
    // Goes one level down when the home frame is on top, since the frame itself is not the screen
    // the user sees. The names compared are object names, and an empty string stands for no
    // screen.
    QString visibleScreen()
    {
        QWidget* screen = router()->root()->currentScreen();
        if (auto* frame = qobject_cast<HomeView*>(screen))
            screen = frame->sectionRouter(frame->tabs()->activeIndex())->currentScreen();
        return screen ? screen->objectName() : QString();
    }
    // Replaces the splash screen instead of covering it, so home is the only route left in the
    // root stack.
    void enterHome() { router()->replace(HomeRoute()); }

private slots:
    void init() { fixture.start(AppFixture::Splash::quiet, {1200, 800}); }

    void cleanup() { fixture.stop(); }

    void fullPathsFollowTheNesting_data()
    {
        // Splash alone is the root path. The others join the segments of their parents, and a
        // parameter stays a placeholder: build detail ends in :build, not in a value.
        QTest::addColumn<RouteId>("route");
        QTest::addColumn<QString>("path");
        QTest::newRow("splash") << RouteId::splash << "/";
        QTest::newRow("builds list") << RouteId::buildsList << "/home/builds/builds/list";
        QTest::newRow("start form") << RouteId::builds << "/home/builds/builds/start";
        QTest::newRow("build detail") << RouteId::buildDetail << "/home/builds/build/:build";
        QTest::newRow("apple add") << RouteId::appleAdd << "/home/apple/add";
        QTest::newRow("team detail") << RouteId::teamDetail << "/home/team/detail";
    }
    void fullPathsFollowTheNesting()
    {
        QFETCH(RouteId, route);
        QFETCH(QString, path);
        QCOMPARE(RouteTable::fullPath(route), path);
    }

    void startsOnTheSplashScreen()
    {
        QCOMPARE(rootStack(), Stack{RouteId::splash});
        QCOMPARE(visibleScreen(), QStringLiteral("SplashView"));
        // One route is the minimum: the last one cannot be popped.
        QVERIFY(!router()->canPop());
    }

    void enteringHomeShowsTheBuildsList()
    {
        enterHome();
        QCOMPARE(rootStack(), Stack{RouteId::home});
        QCOMPARE(activeSection(), 1);
        QCOMPARE(sectionStack(1), Stack{RouteId::buildsList});
        QCOMPARE(visibleScreen(), QStringLiteral("BuildsListView"));
        // Section routers are made when first shown. Both sides of the comparison are true for an
        // index other than 1, where the router is null, and false for 1, where it exists.
        for (int index = 0; index < RouteTable::sectionCount(); ++index)
            QVERIFY(!home()->sectionRouter(index) == (index != 1));
    }

    void pushingANestedRouteOpensItsSection_data()
    {
        QTest::addColumn<bool>("fromHome");
        QTest::addColumn<Stack>("expectedRoot");
        QTest::newRow("home shows the teams") << true << Stack{RouteId::home};
        // The sign-in screen stays below: pushing a nested route from outside home adds home on
        // top of it, whereas from inside home the existing frame is used again.
        QTest::newRow("sign-in screen") << false << Stack{RouteId::login, RouteId::home};
    }
    void pushingANestedRouteOpensItsSection()
    {
        QFETCH(bool, fromHome);
        QFETCH(Stack, expectedRoot);
        if (fromHome) {
            enterHome();
            // Starts from the teams section, so that ending in section 3 proves that the push
            // switched the section.
            router()->switchTab(4);
        } else {
            router()->replace(LoginRoute());
        }
        router()->push(AppleAddRoute());
        QCOMPARE(rootStack(), expectedRoot);
        QCOMPARE(activeSection(), 3);
        // Only the add screen was pushed; the section's list is put below it, so there is
        // something to go back to.
        QCOMPARE(sectionStack(3), (Stack{RouteId::appleList, RouteId::appleAdd}));
        QCOMPARE(visibleScreen(), QStringLiteral("AppleAddView"));
    }

    void aSectionKeepsItsStackWhileAnotherIsShown()
    {
        enterHome();
        StackRouter* builds = home()->sectionRouter(1);
        builds->push(BuildsRoute());
        // A guarded pointer turns null if the form is deleted, so the checks below tell the same
        // widget kept alive from a new one of the same kind.
        QPointer<QWidget> form = builds->currentScreen();
        router()->switchTab(4);
        QCOMPARE(visibleScreen(), QStringLiteral("TeamListView"));
        router()->switchTab(1);
        QCOMPARE(sectionStack(1), (Stack{RouteId::buildsList, RouteId::builds}));
        QVERIFY(form);
        QCOMPARE(builds->currentScreen(), form.data());
    }

    // Covers both ways for a route to leave: popped with a value, which the push returns, or swept
    // away with its whole section, which gives an invalid QVariant.
    void aPushCompletesWhenItsRouteLeaves_data()
    {
        QTest::addColumn<bool>("popped");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("popped with a value") << true << QVariant(QStringLiteral("build 7"));
        QTest::newRow("removed by replace all") << false << QVariant();
    }
    void aPushCompletesWhenItsRouteLeaves()
    {
        QFETCH(bool, popped);
        QFETCH(QVariant, expected);
        enterHome();
        StackRouter* builds = home()->sectionRouter(1);
        auto result = resultOf(builds->push(BuildDetailRoute({.buildObj = 7})));
        QCOMPARE(sectionStack(1), (Stack{RouteId::buildsList, RouteId::buildDetail}));
        if (popped)
            builds->pop(expected);
        else
            router()->replaceAll({SplashRoute()});
        // The result must not arrive inside the call that removes the route. It comes once the
        // event loop runs, which the next line lets happen.
        QVERIFY(!result->has_value());
        QTRY_VERIFY(result->has_value());
        // The first star goes through the shared pointer, the second through the optional.
        QCOMPARE(**result, expected);
    }

    void theFocusFollowsTheScreenThatReplacesItsHolder_data()
    {
        QTest::addColumn<bool>("popped");
        QTest::newRow("popped") << true;
        QTest::newRow("replaced") << false;
    }
    // A control of the screen leaving had the keyboard focus: the screen that
    // takes its place takes the focus, rather than the navigation rail.
    void theFocusFollowsTheScreenThatReplacesItsHolder()
    {
        QFETCH(bool, popped);
        fixture.app->activateWindow();
        // Focus is given only within an active window, so this comes before any check on the focus
        // widget.
        QVERIFY(QTest::qWaitForWindowActive(fixture.app));
        enterHome();
        StackRouter* builds = home()->sectionRouter(1);
        builds->push(BuildsRoute());
        auto* control = builds->currentScreen()->findChild<QAbstractButton*>();
        QVERIFY(control);
        control->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), control);

        if (popped)
            builds->pop();
        else
            builds->replace(BuildDetailRoute({.buildObj = 7}));
        QWidget* shown = builds->currentScreen();
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        // The focus may be on the new screen itself or on a control inside it; anywhere else, such
        // as the navigation rail, fails and is named in the message.
        QVERIFY2(focused == shown || shown->isAncestorOf(focused),
                 qPrintable(focused->objectName()));
    }

    void replaceAllLeavesOnlyTheGivenRoutes()
    {
        router()->replace(LoginRoute());
        router()->push(HomeRoute());
        QPointer<QWidget> frame = home();
        router()->replaceAll({SplashRoute()});
        QCOMPARE(rootStack(), Stack{RouteId::splash});
        QVERIFY(!router()->canPop());
        // The frame is deleted a little after the call rather than during it, so its end is
        // polled.
        QTRY_VERIFY(!frame);
        // Popping the only route left is allowed and changes nothing.
        router()->pop();
        QCOMPARE(visibleScreen(), QStringLiteral("SplashView"));
    }

    void switchingTabThenNavigatingShowsTheTargetInItsSection()
    {
        enterHome();
        router()->switchTab(1);
        router()->navigate(ApplicationsCreateRoute());
        QCOMPARE(activeSection(), 2);
        QCOMPARE(sectionStack(2), (Stack{RouteId::applicationsList, RouteId::applicationsCreate}));

        // Called on the root router, yet it replaces the top of the shown section: the list below
        // it and the home route stay.
        router()->replace(ApplicationsImportRoute());
        QCOMPARE(sectionStack(2), (Stack{RouteId::applicationsList, RouteId::applicationsImport}));

        // The list is already in the stack, so navigating goes back to it and drops what is above
        // instead of adding it a second time.
        home()->sectionRouter(2)->navigate(ApplicationsListRoute());
        QCOMPARE(sectionStack(2), Stack{RouteId::applicationsList});
        QCOMPARE(visibleScreen(), QStringLiteral("ApplicationsListView"));
    }

    void navigatingToASectionWithAChildOpensTheChild()
    {
        enterHome();
        // Asked of the builds section's router, which does not hold this route. The request is
        // carried out in the Apple section, and the builds stack is left as it was.
        home()->sectionRouter(1)->navigate(AppleHomeRoute({AppleAddRoute()}));
        QCOMPARE(activeSection(), 3);
        QCOMPARE(sectionStack(3), (Stack{RouteId::appleList, RouteId::appleAdd}));
        QCOMPARE(sectionStack(1), Stack{RouteId::buildsList});

        home()->sectionRouter(3)->navigate(AppleListRoute());
        QCOMPARE(sectionStack(3), Stack{RouteId::appleList});
    }

    void routeArgumentsReachTheRegisteredScreen()
    {
        std::optional<QVariant> team;
        // The factory writes to a local by reference, so it must not run after this case;
        // cleanup() stops the app afterwards.
        router()->setScreenFactory(RouteId::teamDetail, [&team](const RouteArgs& args) {
            team = args.as<TeamDetailRouteArgs>()->team;
            return new QWidget;
        });
        enterHome();
        router()->push(TeamDetailRoute({.team = QStringLiteral("core")}));
        QCOMPARE(activeSection(), 4);
        QCOMPARE(sectionStack(4), (Stack{RouteId::teamList, RouteId::teamDetail}));
        QCOMPARE(team, QVariant(QStringLiteral("core")));
        // The factory returned a plain unnamed widget, so the name found here was given by the
        // router from the route.
        QCOMPARE(visibleScreen(), QStringLiteral("TeamDetailView"));
    }

    void aScreenNotKeptAliveIsRebuiltAfterBeingCovered()
    {
        router()->replace(LoginRoute());
        QPointer<QWidget> signIn = router()->root()->currentScreen();
        router()->push(HomeRoute());
        // Covering the screen deletes its widget while its route stays in the stack. That is why
        // the pop can show the sign-in screen again, as a newly built one.
        QTRY_VERIFY(!signIn);
        router()->pop();
        QVERIFY(router()->root()->currentScreen());
        QCOMPARE(visibleScreen(), QStringLiteral("LoginView"));
    }

    // The opposite of the builds section, which keeps its widgets: here only the route ids survive
    // the switch, and the top screen is built again from them.
    void aSectionNotKeptAliveRebuildsItsTopScreenWhenShownAgain()
    {
        enterHome();
        router()->push(ApplicationsCreateRoute());
        QPointer<QWidget> create = home()->sectionRouter(2)->currentScreen();
        router()->switchTab(1);
        QTRY_VERIFY(!create);
        router()->switchTab(2);
        QCOMPARE(sectionStack(2), (Stack{RouteId::applicationsList, RouteId::applicationsCreate}));
        QCOMPARE(visibleScreen(), QStringLiteral("ApplicationsCreateView"));
    }
};

QTEST_MAIN(TestRouter)
#include "tst_router.moc"
