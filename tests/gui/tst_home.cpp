/*
 * Exercises the home screen's navigation rail and the frame drawn around a section's screens, with
 * fake platform services recording what would be opened or copied. A test sets params if it needs
 * a special frame, then calls enterHome(), which installs plain frames for the two builds routes
 * and shows the home. The accessors look up the router's current screen on each call, so they
 * follow every push and pop, but they work only once enterHome() has run. The fixture is started
 * and stopped around each test.
 */
#include "app.h"
#include "app_fixture.h"
#include "commons/controls/base_tab_view.h"
#include "commons/controls/custom_navigation_rail.h"
#include "commons/controls/custom_navigation_rail_item.h"
#include "commons/controls/tab_controller.h"
#include "commons/diagnostics/diagnostics_file.h"
#include "locator.h"
#include "main.h"
#include "main/home_view.h"
#include "router.h"
#include "screenshot.h"
#include "settings.h"
#include "styles/colors.h"
#include "styles/theme.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

class TestHome : public QObject {
    Q_OBJECT

    AppFixture fixture;
    FakePlatform& platform = fixture.platform;
    // The frame the builds list and the start-build form are drawn in.
    BaseTabView::Params params;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    HomeView* home() { return qobject_cast<HomeView*>(router()->root()->currentScreen()); }
    StackRouter* builds() { return home()->sectionRouter(1); }
    QWidget* buildsScreen() { return builds()->currentScreen(); }
    CustomNavigationRail* rail() { return home()->rail(); }

    // Reads the colour from the palette of the item's last label, so it depends on the text label
    // being the last one found among the item's children.
    QColor labelColour(CustomNavigationRailItem* item)
    {
        return item->findChildren<QLabel*>().last()->palette().color(QPalette::WindowText);
    }

    // The factories must be in place before the home is shown, as its builds section may create
    // its first screen right then. They capture this and read params whenever a screen is made: a
    // later change to params affects the next screen pushed, not one already shown.
    void enterHome()
    {
        for (RouteId route : {RouteId::buildsList, RouteId::builds})
            router()->setScreenFactory(
                route, [this](const RouteArgs&) { return new BaseTabView(params); });
        router()->replace(HomeRoute());
    }

private slots:
    void initTestCase() { applyDarkTheme(*qApp); }

    void init()
    {
        // Clears title, subtitle, address and back action set by the previous test or row, since
        // params is a member of the test object and outlives them.
        params = {.title = QStringLiteral("Builds")};
        fixture.start(AppFixture::Splash::quiet, {1280, 800});
    }

    void cleanup() { fixture.stop(); }

    void tappingAnEntrySwitchesAndFadesInItsSection()
    {
        enterHome();
        router()->switchTab(0);
        // Waits for the fade of the first section to end, so that the effect found after the click
        // must come from the click.
        QTRY_VERIFY(!home()->findChild<QStackedWidget*>("homeSections")->graphicsEffect());

        QTest::mouseClick(rail()->entry(1), Qt::LeftButton);
        QCOMPARE(home()->tabs()->activeIndex(), 1);
        QVERIFY(rail()->entry(1)->isSelected());
        QVERIFY(!rail()->entry(0)->isSelected());
        QCOMPARE(labelColour(rail()->entry(1)), QColor::fromRgba(Colors::accent));
        QCOMPARE(labelColour(rail()->entry(0)), QColor(Qt::white));
        auto* sections = home()->findChild<QStackedWidget*>("homeSections");
        QCOMPARE(sections->currentWidget()->objectName(), QStringLiteral("BuildsHomeView"));
        // The opacity effect exists while the fade runs. It has to be there straight after the
        // click and be removed once the fade is over.
        QVERIFY(qobject_cast<QGraphicsOpacityEffect*>(sections->graphicsEffect()));
        QTRY_VERIFY(!sections->graphicsEffect());
    }

    void entriesAnswerTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
    }
    void entriesAnswerTheKeyboard()
    {
        QFETCH(int, key);
        enterHome();
        CustomNavigationRailItem* teams = rail()->entry(4);
        QVERIFY(teams->focusPolicy() & Qt::TabFocus);
        // Focus is set in code, since only the key press is under test; the line above covers
        // whether Tab can reach the entry.
        teams->setFocus();
        QTest::keyClick(teams, Qt::Key(key));
        QCOMPARE(home()->tabs()->activeIndex(), 4);
        QVERIFY(teams->isSelected());
    }

    void linkButtonsOpenTheirAddress_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("address");
        QTest::newRow("discord") << "discordLink"
                                 << "Link to Discord" << settings().discordUrl;
        QTest::newRow("github") << "githubLink"
                                << "Link to the GitHub" << settings().cliSourceUrl;
        QTest::newRow("website") << "websiteLink"
                                 << "Link to the Website" << settings().base + "/";
    }
    void linkButtonsOpenTheirAddress()
    {
        QFETCH(QString, button);
        QFETCH(QString, tooltip);
        QFETCH(QString, address);
        enterHome();
        auto* link = rail()->findChild<QAbstractButton*>(button);
        QCOMPARE(link->toolTip(), tooltip);

        // Without a browser, the address is copied (and a toast says so).
        platform.urlOpener->nextCanOpen = false;
        link->click();
        // The fake opener records addresses instead of starting a browser. Nothing may be recorded
        // here, so the clipboard is the only place the address went.
        QVERIFY(platform.urlOpener->opened.isEmpty());
        QCOMPARE(platform.clipboard->content, address);

        platform.urlOpener->nextCanOpen = true;
        link->click();
        // The whole list is compared, so the second click must open the address exactly once and
        // the first must have left no entry.
        QCOMPARE(platform.urlOpener->opened, QList<QUrl>{QUrl(address)});
    }

    void diagnosticsLinkShowsTheDiagnosticsFolder()
    {
        enterHome();
        auto* link = rail()->findChild<QAbstractButton*>("diagnosticsLink");
        QCOMPARE(link->toolTip(), QStringLiteral("Open the diagnostics folder"));
        link->click();
        // A folder goes through the folder opener and not the one for addresses, so both recorders
        // are checked.
        QCOMPARE(platform.folderOpener->opened, QStringList{diagnosticsFolder()});
        QVERIFY(platform.urlOpener->opened.isEmpty());
    }

    void logoutEntryAsksForLogout()
    {
        enterHome();
        // The spy has to be connected before the click, as it counts only signals emitted after it
        // was created.
        QSignalSpy logout(rail(), &CustomNavigationRail::logoutRequested);
        QTest::mouseClick(rail()->findChild<CustomNavigationRailItem*>("railLogout"),
                          Qt::LeftButton);
        QCOMPARE(logout.count(), 1);
    }

    void backArrowNeedsARouteToGoBackTo_data()
    {
        QTest::addColumn<bool>("showBackButton");
        QTest::addColumn<bool>("secondScreen");
        QTest::addColumn<bool>("shown");
        // The arrow needs both conditions: showBackButton set and a screen below to return to.
        // With the flag set but one screen on the stack, it stays hidden.
        QTest::newRow("first screen of the section") << true << false << false;
        QTest::newRow("pushed screen") << true << true << true;
        QTest::newRow("pushed screen without the arrow") << false << true << false;
    }
    void backArrowNeedsARouteToGoBackTo()
    {
        QFETCH(bool, showBackButton);
        QFETCH(bool, secondScreen);
        QFETCH(bool, shown);
        params.showBackButton = showBackButton;
        enterHome();
        if (secondScreen)
            builds()->push(BuildsRoute());
        // The arrow is looked up even in the rows that expect none: it is a hidden child of the
        // frame, not a missing one.
        auto* arrow = buildsScreen()->findChild<QAbstractButton*>("backButton");
        QCOMPARE(arrow->isVisible(), shown);
    }

    void backArrowPopsUnlessGivenAnAction()
    {
        enterHome();
        builds()->push(BuildsRoute());
        buildsScreen()->findChild<QAbstractButton*>("backButton")->click();
        // The stack went from buildsList and builds back to buildsList alone, so without an action
        // the arrow pops one route.
        QCOMPARE(builds()->stack(), std::vector<RouteId>{RouteId::buildsList});

        int backs = 0;
        // Set after enterHome() on purpose: the factory reads params at the next push, so only the
        // new screen gets this action.
        params.onBack = [&backs] { ++backs; };
        builds()->push(BuildsRoute());
        buildsScreen()->findChild<QAbstractButton*>("backButton")->click();
        QCOMPARE(backs, 1);
        // The action replaces the pop: the pushed screen is still there, so the stack keeps its
        // two routes.
        QCOMPARE(builds()->stack().size(), std::size_t(2));
    }

    void learnMoreNeedsASubtitleAndAnAddress_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("linked");
        const QString docs = settings().documentationUrl + "/builds";
        QTest::newRow("subtitle and address") << "Your builds" << docs << true;
        QTest::newRow("subtitle only") << "Your builds" << QString() << false;
        QTest::newRow("address only") << QString() << docs << false;
    }
    void learnMoreNeedsASubtitleAndAnAddress()
    {
        QFETCH(QString, subtitle);
        QFETCH(QString, address);
        QFETCH(bool, linked);
        params.subtitle = subtitle;
        params.learnMoreUrl = address;
        enterHome();
        auto* label = buildsScreen()->findChild<QLabel*>("subtitle");
        // Without a subtitle there is no label at all, and so no place for the link, even when an
        // address is given. The null check in the next comparison covers that row.
        QCOMPARE(label != nullptr, !subtitle.isEmpty());
        QCOMPARE(label && label->text().contains("Learn more"), linked);
        if (linked) {
            // The link is followed by emitting the label's signal, with no need to find its place
            // in the text. The argument is just a marker; the address that opens is the one from
            // params.
            emit label->linkActivated(QStringLiteral("learn-more"));
            QCOMPARE(platform.urlOpener->opened, QList<QUrl>{QUrl(address)});
        }
    }

    void homeFrameScreenshot()
    {
        BaseTabView::Params frame{.title = QStringLiteral("Builds"),
                                  .subtitle = QStringLiteral("Every build of your projects"),
                                  .learnMoreUrl = settings().documentationUrl};
        params = frame;
        enterHome();
        // A picture taken during the fade would show the section half transparent.
        QTRY_VERIFY(!home()->findChild<QStackedWidget*>("homeSections")->graphicsEffect());
        // No saved picture means the test is skipped here, before the second screen is pushed.
        // From then on saving is expected to work, so a failure counts.
        if (!saveScreenshot(fixture.app, QStringLiteral("home-frame")))
            QSKIP("QUORIX_SCREENSHOT_DIR is not set");
        builds()->push(BuildsRoute());
        QVERIFY(saveScreenshot(fixture.app, QStringLiteral("home-frame-pushed")));
    }
};

QTEST_MAIN(TestHome)
#include "tst_home.moc"
