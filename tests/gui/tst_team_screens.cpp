/*
 * Walks the Teams section as a manager and as a plain member, through real clicks and keys in the
 * client and a real local service. The service runs for the whole test class and keeps its data,
 * while init and cleanup start and stop a new client around each test. signInAs brings the client
 * to the team list; find, modal, row and their relatives then look widgets up afresh on each call
 * and return null while they are absent, which lets the QTRY macros poll them until the screen has
 * caught up with the service.
 */
#include "app.h"
#include "app_fixture.h"
#include "apple_development/provider/applications_provider.h"
#include "commons/controls/check_box.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/text_form_input.h"
#include "commons/controls/toast_notification.h"
#include "local_service_process.h"
#include "locator.h"
#include "main/home_view.h"
#include "router.h"
#include "router/route_table.h"
#include "screenshot.h"
#include "service_sign_in.h"
#include "shared_providers.h"
#include "styles/theme.h"
#include "table_texts.h"
#include "team/provider/team_provider.h"
#include "team/services/team_services.h"
#include "team/view_models/team_members_table_model.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// The Teams section against a local service seeded with alice and bob,
// offscreen: the manager creates a team, adds a member, shares an account and
// an application through the two dialogs, removes the member and deletes the
// team; a member sees the team without the manager's controls.
class TestTeamScreens : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    // Declared after the service and so destroyed before it: members go in reverse order.
    AppFixture fixture;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    HomeView* home() { return qobject_cast<HomeView*>(router()->root()->currentScreen()); }
    // The current screen of the Teams section's own stack, not of the root router. It is null
    // until the home screen is up and the section has a router.
    QWidget* screen()
    {
        StackRouter* stack =
            home() ? home()->sectionRouter(RouteTable::sectionIndex(RouteId::teamHome)) : nullptr;
        return stack ? stack->currentScreen() : nullptr;
    }
    QString screenName() { return screen() ? screen()->objectName() : QString(); }
    // Delivers pending layout requests first, so that a widget just added has its final place
    // before it is clicked. Gives null when there is no screen or no such child.
    template <class T = QWidget> T* find(const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return screen() ? screen()->findChild<T*>(name) : nullptr;
    }
    // Closed dialogs may still exist as children of the app, so only a visible one counts as open.
    DefaultModal* modal()
    {
        for (DefaultModal* modal : fixture.app->findChildren<DefaultModal*>()) {
            if (modal->isVisible())
                return modal;
        }
        return nullptr;
    }
    // A missing widget fails the test under the name in `what`. QVERIFY2 returns only from this
    // helper, though, so the calling test runs on.
    void click(QWidget* widget, const char* what)
    {
        QVERIFY2(widget, what);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    void clickOnScreen(const QString& name)
    {
        click(find<QAbstractButton>(name), qPrintable(name));
    }
    // Waits for the dialog to open before it presses the confirm button; the caller has to wait
    // for it to close.
    void confirmModal()
    {
        QTRY_VERIFY(modal());
        click(modal()->findChild<QAbstractButton*>("DefaultModalConfirm"), "confirm");
    }
    // Types into the open dialog's input and presses Enter.
    void answerModal(const QString& text)
    {
        QTRY_VERIFY(modal());
        auto* input = modal()->findChild<TextFormInput*>();
        QVERIFY(input);
        QTest::keyClicks(input->lineEdit(), text);
        QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    }
    // The rows of the open manage dialog, by name.
    CheckBox* row(const QString& name)
    {
        // Null without an open dialog, so that callers can poll with QTRY_VERIFY while the dialog
        // opens and its list loads.
        if (!modal())
            return nullptr;
        for (QWidget* item : modal()->findChildren<QWidget*>("_CheckboxableListItem")) {
            for (QLabel* label : item->findChildren<QLabel*>()) {
                if (label->text() == name)
                    return item->findChild<CheckBox*>();
            }
        }
        return nullptr;
    }
    // Gives the label instead of the check box, for clicks that must toggle a row although they
    // miss the box.
    QLabel* rowName(const QString& name)
    {
        if (!modal())
            return nullptr;
        for (QLabel* label : modal()->findChildren<QLabel*>("checkboxRowName")) {
            if (label->text() == name)
                return label;
        }
        return nullptr;
    }
    QStringList labelsOf(const QString& name) { return areaTexts(find(name)); }
    // The teams table, once it shows the teams.
    CustomDataTable* teamsTable()
    {
        auto* table = find<CustomDataTable>("_TeamListData");
        return table && table->isVisible() ? table : nullptr;
    }
    // Looks through the toasts that exist at this moment and does not wait, so it belongs after a
    // step that has already waited for the result.
    bool toastShown(const QString& title)
    {
        const auto toasts = fixture.app->findChildren<ToastNotification*>();
        return std::any_of(toasts.begin(), toasts.end(),
                           [&](ToastNotification* toast) { return toast->title() == title; });
    }
    // Does nothing unless the directory is set, so normal runs do not pay for the 400 ms pause
    // before each picture.
    void shot(const char* name)
    {
        if (!qEnvironmentVariableIsSet("QUORIX_SCREENSHOT_DIR"))
            return;
        QTest::qWait(400);
        QVERIFY(saveScreenshot(fixture.app, name));
    }
    void signInAs(const QString& user)
    {
        QVERIFY(signInAtService(locator().get<SharedProviders>()->userProvider(),
                                user + "@quorix.local", user + "-password"));
        router()->replace(HomeRoute({TeamHomeRoute()}));
        QTRY_COMPARE(screenName(), QStringLiteral("TeamListView"));
        // Waits until the teams are loaded, so that a later check for an empty or filled list does
        // not judge a list still on its way.
        QTRY_VERIFY(!locator().get<SharedProviders>()->get<TeamProvider>().loading());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start({"--seed", "demo"}));
        // Set before init starts the first client, so that the client talks to this service.
        qputenv("QUORIX_BASE_URL", service.baseUrl().toString().toUtf8());
        applyDarkTheme(*qApp);
    }

    void init() { fixture.start(AppFixture::Splash::quiet, {1280, 900}); }
    void cleanup() { fixture.stop(); }

    // Runs first, as Qt Test calls the slots in the order of their declaration, and needs that: it
    // expects demo to have no team yet, and the next test leaves the team Shared behind in the
    // service.
    void managerWalk()
    {
        signInAs("demo");
        QTRY_VERIFY(find("_TeamListEmpty"));
        clickOnScreen("teamAddButton");
        answerModal("Ops");
        QTRY_COMPARE(screenName(), QStringLiteral("TeamDetailView"));
        QTRY_VERIFY(find("_TeamMembersList"));
        QVERIFY(toastShown("New team Ops created"));

        // The blocks follow the team in place: the buttons that opened the
        // dialogs stay, the focus given back to them.
        QPointer<QWidget> addMember = find("teamDetailAddMemberButton");
        // A QPointer turns null when its widget is destroyed. Comparing it later with a fresh
        // lookup therefore shows that the button was kept and not rebuilt under the same name.
        QPointer<QWidget> manageAccounts = find("teamDetailManageAccountsButton");
        // hasFocus() is true only in the active window, so the focus checks below need the window
        // to be activated first.
        fixture.app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.app));
        clickOnScreen("teamDetailAddMemberButton");
        answerModal("alice");
        QTRY_VERIFY(labelsOf("teamMembersTable").contains("alice"));
        QVERIFY(toastShown("Member alice added"));
        // The focus goes back to the button when the dialog closes, so it is checked only after
        // that.
        QTRY_VERIFY(!modal());
        QCOMPARE(find("teamDetailAddMemberButton"), addMember.data());
        QVERIFY(addMember && addMember->hasFocus());

        // Sharing the account Main makes its applications reach the team.
        manageAccounts->setFocus(Qt::TabFocusReason);
        clickOnScreen("teamDetailManageAccountsButton");
        QTRY_VERIFY(row("Main"));
        click(row("Main"), "Main");
        confirmModal();
        QTRY_VERIFY(!modal());
        QTRY_VERIFY(labelsOf("_TeamAccountsList").contains("Main"));
        QCOMPARE(find("teamDetailManageAccountsButton"), manageAccounts.data());
        QVERIFY(manageAccounts && manageAccounts->hasFocus());

        clickOnScreen("teamDetailManageApplicationsButton");
        QTRY_VERIFY(row("Client App"));
        CheckBox* locked = row("Weather");
        // Weather already reaches the team through the shared account Main, so its row is checked
        // and locked; the click that follows must leave it checked.
        QVERIFY(locked->controller()->isLocked());
        click(locked, "Weather");
        QCOMPARE(locked->controller()->value(), true);
        QVERIFY(modal()
                    ->findChild<QLabel*>("checkboxLockedMessage")
                    ->text()
                    .startsWith("(available via the account Main ("));
        // Save waits for a change; a click anywhere on a row toggles it.
        auto* save = modal()->findChild<QAbstractButton*>("DefaultModalConfirm");
        QVERIFY(!save->isEnabled());
        click(rowName("Client App"), "the name of Client App");
        QCOMPARE(row("Client App")->controller()->value(), true);
        QVERIFY(save->isEnabled());
        // A second click restores the first state and Save must go grey again: it depends on a
        // difference from the stored choice, not on whether something was clicked. For Client App
        // the value goes false, true, false.
        click(rowName("Client App"), "the name of Client App");
        QCOMPARE(row("Client App")->controller()->value(), false);
        QVERIFY(!save->isEnabled());
        // The name of a locked row must not toggle it either, nor enable Save.
        click(rowName("Weather"), "the name of Weather");
        QCOMPARE(locked->controller()->value(), true);
        QVERIFY(!save->isEnabled());
        shot("team-manage-applications");
        click(row("Client App"), "Client App");
        confirmModal();
        QTRY_VERIFY(!modal());
        QVERIFY(toastShown("Applications updated successfully"));
        const QStringList applications = labelsOf("teamApplicationsTable");
        // The application that comes with the account is listed once. Saving the dialog with its
        // locked row checked must not add it a second time.
        QCOMPARE(applications.count("com.quorix.weather"), 1);
        QVERIFY(applications.contains("Client App"));
        shot("team-detail-manager");

        clickOnScreen("teamDetailManageAccountsButton");
        QTRY_VERIFY(row("Main"));
        shot("team-manage-accounts");
        click(modal()->findChild<QAbstractButton*>("DefaultModalCancel"), "cancel");
        QTRY_VERIFY(!modal());

        clickOnScreen("teamMemberRemove_alice");
        confirmModal();
        QTRY_VERIFY(!labelsOf("teamMembersTable").contains("alice"));
        QVERIFY(toastShown("Member alice removed"));

        clickOnScreen("teamDetailDeleteButton");
        confirmModal();
        // Deleting the team leads back to the list, which must be empty again as it was at the
        // start.
        QTRY_COMPARE(screenName(), QStringLiteral("TeamListView"));
        QVERIFY(toastShown("Team Ops delete"));
        QTRY_VERIFY(find("_TeamListEmpty"));
    }

    // Sets up the team as its manager, then changes to alice in the same client and checks that
    // she sees the team but none of the controls for managing it.
    void memberSeesNoManagerControls()
    {
        signInAs("demo");
        // The team is made through the service calls and not through the dialogs, which
        // managerWalk covers. The provider is then told to fetch, so that the list shows the new
        // team.
        const auto created = QCoro::waitFor(TeamServices::createTeam("Shared"));
        QVERIFY(!created.hasError);
        QVERIFY(!QCoro::waitFor(TeamServices::addMemberToTeam(*created.data, "alice")).hasError);
        QCoro::waitFor(locator().get<SharedProviders>()->get<TeamProvider>().fetchTeams());
        QTRY_VERIFY(teamsTable());
        shot("team-list");

        signInAs("alice");
        QTRY_VERIFY(teamsTable());
        QTRY_VERIFY(labelsOf("_TeamListData").contains("Shared"));
        QVERIFY(labelsOf("_TeamListData").contains("demo"));
        const int shared = rowWith(teamsTable(), "Shared");
        QVERIFY2(shared >= 0, "the row of Shared");
        clickRow(teamsTable(), shared);
        QTRY_COMPARE(screenName(), QStringLiteral("TeamDetailView"));
        QTRY_VERIFY(find("_TeamMembersList"));
        // Runs after the members list has appeared, so a missing control is really absent and not
        // just late.
        for (const char* name :
             {"teamDetailDeleteButton", "teamDetailAddMemberButton", "teamMemberRemove_demo",
              "teamDetailManageApplicationsButton", "teamDetailManageAccountsButton"})
            QVERIFY2(!find(name), name);
        // The manager's name carries the star.
        auto* members = find<CustomDataTable>("teamMembersTable");
        QVERIFY(members);
        const int manager = rowWith(members, "demo");
        QVERIFY(manager >= 0);
        QVERIFY(members->model()->index(manager, 0).data(PagedTableModel::markedRole).toBool());
        // Alice's row must be unmarked: a mark on each row would pass the check for the manager
        // alone.
        QVERIFY(!members->model()
                     ->index(rowWith(members, "alice"), 0)
                     .data(PagedTableModel::markedRole)
                     .toBool());
        shot("team-detail-member");
    }
};

QTEST_MAIN(TestTeamScreens)
#include "tst_team_screens.moc"
