/*
 * Drives the team services and view models against a real service process, and checks both the
 * state they end in and the requests they caused. The process starts once, so its data outlives a
 * single test: each test creates a team of its own, and an application deleted by one test is gone
 * for those after it. A test signs in, which builds a fresh set of providers, opens a detail on
 * them and, where needed, a dialog on that detail. To count requests it notes the length of the
 * service's log, acts, and reads the lines added since.
 */
#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "apple_development/services/application_services.h"
#include "commons/forms/check_box_controller.h"
#include "commons/forms/check_box_list_view_controller.h"
#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "l10n/l10n.h"
#include "local_service_process.h"
#include "locator.h"
#include "service_sign_in.h"
#include "shared_providers.h"
#include "team/provider/team_provider.h"
#include "team/services/team_services.h"
#include "team/view_models/team_add_member_view_model.h"
#include "team/view_models/team_create_view_model.h"
#include "team/view_models/team_detail_view_model.h"
#include "team/view_models/team_manage_accounts_view_model.h"
#include "team/view_models/team_manage_applications_view_model.h"

#include <QTemporaryDir>
#include <QtTest>

// Teams against a local service seeded with the demo data: every endpoint and
// its rules, the detail's state, and the Save of the two manage dialogs.
class TestTeams : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    LocalServiceProcess service;
    FakePlatform platform;
    // Declared after the service and the platform, so it is destroyed before them. It is empty
    // between tests, as cleanup() drops it.
    std::unique_ptr<SharedProviders> providers;

    // The list belongs to the fake platform and is shared by all tests; init() empties it, so
    // last() finds a toast of the running test.
    QList<RecordingNotifications::Shown>& toasts() { return platform.notifications->shown; }
    QString requestLog() const { return dir.filePath("requests.log"); }

    // May be called several times in a test to change user. The new providers are built before the
    // assignment destroys the old ones, so references taken from the old set are dead afterwards.
    // A failing QVERIFY leaves this helper and marks the test as failed, but the caller carries
    // on.
    void signInAs(const QString& user)
    {
        providers = std::make_unique<SharedProviders>([] {});
        QVERIFY(
            signInAtService(providers->userProvider(), user + "@quorix.local", user + "-password"));
    }
    // For calls expected to succeed: a refusal is logged and becomes a default T, such as an empty
    // list, on which the caller's own check then fails. Tests that expect a refusal wait for the
    // response themselves, to see its errors.
    template <class T> T value(QCoro::Task<APIResponse<T>> task)
    {
        const APIResponse<T> response = QCoro::waitFor(std::move(task));
        if (response.hasError)
            qWarning() << "refused:" << response.detail << response.errors;
        return response.data.value_or(T{});
    }
    Team createTeam(const QString& name) { return value(TeamServices::createTeam(name)); }
    // Fetches the list anew on each call, so it sees the current user's applications and also adds
    // a line to the request log.
    Application applicationNamed(const QString& name)
    {
        for (const Application& application : value(ApplicationServices::getApplicationList())) {
            if (application.name == name)
                return application;
        }
        qWarning() << "no application" << name;
        return {};
    }
    // Accounts are found through the applications that carry them, so one without applications is
    // not found here.
    DeveloperAccount accountNamed(const QString& name)
    {
        for (const Application& application : value(ApplicationServices::getApplicationList())) {
            if (application.account && application.account->name == name)
                return *application.account;
        }
        qWarning() << "no account" << name;
        return {};
    }
    // The requests the service received since the mark.
    QStringList requestsSince(qsizetype since)
    {
        // The mark is a count of lines taken with logSize(): with a mark of 12, the first 12 lines
        // are dropped and the rest returned. Both functions must therefore split the log alike,
        // skipping empty lines.
        QFile log(requestLog());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        return lines.mid(since);
    }
    // Matches a path that names an application or a developer account and then /teams/, which
    // covers linking and unlinking. Fetches of the plain lists do not match, so they cannot
    // disturb the counts.
    QStringList linkRequests(qsizetype since)
    {
        return requestsSince(since).filter(
            QRegularExpression("/(applications|developer-accounts)/[^/]+/teams/"));
    }
    qsizetype logSize()
    {
        QFile log(requestLog());
        log.open(QIODevice::ReadOnly);
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts).size();
    }
    // Arms the failure for the next request to this path, whoever sends it. A fetch of the same
    // path still under way could use it up, so let such fetches finish first.
    void failNext(int status, const QString& path)
    {
        QVERIFY(!QCoro::waitFor(APIRequest::post("local-service/fail-next/",
                                                 {{"status", status}, {"path", path}}, false))
                     .hasError);
    }
    std::unique_ptr<TeamDetailViewModel> openDetail(const Team& team)
    {
        auto detail = std::make_unique<TeamDetailViewModel>(team, providers->get<TeamProvider>(),
                                                            providers->userProvider());
        // QTRY_VERIFY returns without a value when it fails, which this function's return type
        // forbids; the lambda takes that return. On a timeout the test is marked as failed, yet
        // the detail is still handed back.
        [&] { QTRY_VERIFY(!detail->isLoading()); }();
        return detail;
    }
    // The manage-applications dialog over a detail, its rows built.
    std::unique_ptr<TeamManageApplicationsViewModel> manageApplications(TeamDetailViewModel* detail)
    {
        // The dialog works on the detail through a plain pointer, so the detail must outlive it.
        // The tests declare the detail first, which destroys it last.
        auto dialog = std::make_unique<TeamManageApplicationsViewModel>(
            providers->get<ApplicationsProvider>(), detail);
        [&] { QTRY_VERIFY(!dialog->isLoading()); }();
        return dialog;
    }
    CheckBoxController* row(TeamManageViewModel& dialog, const QStringList& names,
                            const QString& name)
    {
        // Names and controllers share one order, so the index in one finds the row in the other.
        // For an unknown name indexOf() gives -1 and value() a null pointer.
        return dialog.checkBoxListViewController()->controllers().value(names.indexOf(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start({"--seed", "demo", "--log-requests", requestLog()}));
        // Has to follow start(), since the address is known once the service runs.
        qputenv("QUORIX_BASE_URL", service.baseUrl().toString().toUtf8());
        platform.install();
    }

    void init() { toasts().clear(); }
    void cleanup() { providers.reset(); }

    void everyEndpointWithItsRules()
    {
        signInAs("alice");
        // Noted while alice is signed in, for demo to try and link an application that is not his.
        const QString aliceApplication = applicationNamed("Recipes").key;
        signInAs("demo");
        const Team team = createTeam("  Ops  ");
        QCOMPARE(team.name, "Ops");
        // Whoever creates a team becomes its manager and its first member.
        QCOMPARE(team.manager->username, "demo");
        QCOMPARE(team.members, QStringList{"demo"});
        QVERIFY(value(TeamServices::getTeams()).size() >= 1);
        QCOMPARE(value(TeamServices::getTeam(team.key)).key, team.key);

        QCOMPARE(value(TeamServices::addMemberToTeam(team, "alice")).members,
                 (QStringList{"demo", "alice"}));
        // Unescaped, the slash and the question mark would split the URL. The message repeating
        // the whole name shows that it arrived in one piece.
        const auto unknown = QCoro::waitFor(TeamServices::addMemberToTeam(team, "no/such?user"));
        QCOMPARE(unknown.detail, "No user named no/such?user.");
        QCOMPARE(unknown.errors.value("detail"), "No user named no/such?user.");
        // Two more refusals: a member cannot be added twice, and the manager cannot be removed.
        QVERIFY(!QCoro::waitFor(TeamServices::addMemberToTeam(team, "alice")).detail.isEmpty());
        QVERIFY(!QCoro::waitFor(TeamServices::removeMemberToTeam(team, "demo")).detail.isEmpty());

        const Application weather = applicationNamed("Weather");
        // Linking and unlinking answer with a list of teams: this one after the link, none after
        // the unlink further down.
        const QList<Team> linked = value(TeamServices::linkApplication(weather, team));
        QCOMPARE(linked.size(), 1);
        QCOMPARE(linked.first().applications.first().key, weather.key);
        QCOMPARE(linked.first().applications.first().account->name, "Main");
        const auto again = QCoro::waitFor(TeamServices::linkApplication(weather, team));
        QVERIFY(again.errors.contains("non_field_errors"));
        // Differs from Weather in its key alone, which now names alice's application.
        Application foreign = weather;
        foreign.key = aliceApplication;
        QVERIFY(QCoro::waitFor(TeamServices::linkApplication(foreign, team))
                    .errors.contains("non_field_errors"));

        const DeveloperAccount main = accountNamed("Main");
        const Team withAccount = value(TeamServices::linkDeveloperAccount(main, team)).first();
        QCOMPARE(withAccount.appleDeveloperAccounts.first().applications.size(), 2);
        QVERIFY(value(TeamServices::unlinkDeveloperAccount(main, team)).isEmpty());
        QVERIFY(value(TeamServices::unlinkApplication(weather, team)).isEmpty());
        // Refused because the link is already gone, which also confirms that the unlink before it
        // took effect.
        QVERIFY(QCoro::waitFor(TeamServices::unlinkApplication(weather, team))
                    .errors.contains("non_field_errors"));

        // A plain member can read the team, but can neither delete it nor remove a member, not
        // even herself.
        signInAs("alice");
        QVERIFY(value(TeamServices::getTeam(team.key)).members.contains("alice"));
        const auto refused = QCoro::waitFor(TeamServices::deleteTeam(team));
        QVERIFY(refused.hasError);
        QVERIFY(!refused.detail.isEmpty());
        QVERIFY(QCoro::waitFor(TeamServices::removeMemberToTeam(team, "alice")).hasError);

        signInAs("demo");
        QCOMPARE(value(TeamServices::removeMemberToTeam(team, "alice")).members,
                 QStringList{"demo"});
        QVERIFY(!QCoro::waitFor(TeamServices::deleteTeam(team)).hasError);
        QVERIFY(QCoro::waitFor(TeamServices::getTeam(team.key)).hasError);
    }

    void detailListsAnApplicationReachedBothWaysOnce()
    {
        signInAs("demo");
        const Team opened = createTeam("Both ways");
        const Application demoApp = applicationNamed("Quorix Demo");
        QVERIFY(!value(TeamServices::linkApplication(demoApp, opened)).isEmpty());
        QVERIFY(!value(TeamServices::linkDeveloperAccount(accountNamed("Main"), opened)).isEmpty());

        // Opened with the record the creation gave, which links nothing yet.
        auto detail = openDetail(opened);
        // The account shows although the record passed in had no links, so the detail must have
        // fetched the team again.
        QCOMPARE(detail->accountsNotifier().size(), 1);
        QStringList shown;
        for (const Application& application : detail->applicationsNotifier())
            shown.append(application.name + " via " + application.account->name);
        // Quorix Demo is linked directly and also comes with the account, yet has one entry.
        // Weather is there through the account alone.
        QCOMPARE(shown, (QStringList{"Quorix Demo via Main", "Weather via Main"}));

        auto dialog = manageApplications(detail.get());
        const QStringList names = dialog->rowNames();
        // The account already grants this application, so its row is ticked and locked, and the
        // message names the account. Client App does not come with Main and stays free.
        CheckBoxController* locked = row(*dialog, names, "Quorix Demo");
        QVERIFY(locked->isLocked());
        QCOMPARE(locked->value(), true);
        QCOMPARE(*locked->isLockedMessage(),
                 "available via the account " + accountNamed("Main").toString());
        QVERIFY(!row(*dialog, names, "Client App")->isLocked());
    }

    void addMemberErrorsAndBlanks()
    {
        signInAs("demo");
        auto detail = openDetail(createTeam("Members"));
        TeamAddMemberViewModel dialog(detail.get());
        dialog.username->setText("nobody");
        // A refused submit resolves to false and leaves its message in the dialog, without a
        // toast.
        QVERIFY(!QCoro::waitFor(dialog.onAddMemberSubmit()));
        QCOMPARE(dialog.errors()->message, "No user named nobody.");
        QVERIFY(toasts().isEmpty());

        // The surrounding spaces are dropped on the way: the member list and the toast both show
        // the bare name.
        dialog.username->setText("  bob ");
        QVERIFY(QCoro::waitFor(dialog.onAddMemberSubmit()));
        QCOMPARE(detail->team().members, (QStringList{"demo", "bob"}));
        QCOMPARE(toasts().last().title, "Member bob added");
    }

    // The dialogs' own check: an empty name stops the submit before any
    // request; spaces are a name the service judges.
    void dialogsCheckTheNameBeforeSending_data()
    {
        QTest::addColumn<bool>("addMember");
        QTest::addColumn<QString>("name");
        // An empty message stands for a name that passes the dialog's own check.
        QTest::addColumn<QString>("message");
        const L10n l;
        QTest::newRow("team without name") << false << "" << l.teamListCreateFormNameValidator();
        QTest::newRow("team named") << false << "Checked"
                                    << "";
        QTest::newRow("member without name")
            << true << "" << l.teamDetailAddMemberFormNameValidator();
        QTest::newRow("member of spaces") << true << "  "
                                          << "";
    }
    void dialogsCheckTheNameBeforeSending()
    {
        QFETCH(bool, addMember);
        QFETCH(QString, name);
        QFETCH(QString, message);
        signInAs("demo");
        auto detail = openDetail(createTeam("Dialogs"));
        // Taken after the team was created, so that the POST of the creation does not count.
        const qsizetype mark = logSize();
        std::optional<QString> shown;
        if (addMember) {
            TeamAddMemberViewModel dialog(detail.get());
            dialog.username->setText(name);
            QCoro::waitFor(dialog.onAddMemberSubmit());
            // Copied out here because the dialog is destroyed at the end of this branch.
            shown = dialog.checks->error(dialog.username);
        } else {
            TeamCreateViewModel dialog(providers->get<TeamProvider>());
            dialog.name->setText(name);
            QCoro::waitFor(dialog.onCreateTeamSubmit([](const Team&) {}));
            shown = dialog.checks->error(dialog.name);
        }
        QCOMPARE(shown.value_or(""), message);
        // The lists fetched at sign-in may still come in: only writes count.
        const QStringList sent = requestsSince(mark).filter("\"method\":\"POST\"");
        // A name that passes leads to one POST, even the spaces, which the service then judges; a
        // name stopped by the dialog leads to none.
        QCOMPARE(sent.size(), message.isEmpty() ? 1 : 0);
    }

    void saveWithoutChangeSendsNothing()
    {
        signInAs("demo");
        auto detail = openDetail(createTeam("Unchanged"));
        auto dialog = manageApplications(detail.get());
        // The rows were built before this mark, so what follows comes from the save.
        const qsizetype mark = logSize();
        QVERIFY(QCoro::waitFor(dialog->onSaveApplicationListSubmit()));
        QVERIFY(linkRequests(mark).isEmpty());
        QCOMPARE(toasts().last().title, "Applications updated successfully");
    }

    void refusedRowDoesNotStopTheNext()
    {
        signInAs("demo");
        auto detail = openDetail(createTeam("Refusals"));
        auto dialog = manageApplications(detail.get());
        const QStringList names = dialog->rowNames();
        // The order matters: the rows are ticked while the dialog still takes Quorix Demo for
        // unlinked, so the save sends a link that already exists.
        row(*dialog, names, "Quorix Demo")->setValue(true);
        row(*dialog, names, "Weather")->setValue(true);
        // Linked meanwhile by someone else: the service refuses it as a whole.
        QVERIFY(
            !value(TeamServices::linkApplication(applicationNamed("Quorix Demo"), detail->team()))
                 .isEmpty());

        QVERIFY(!QCoro::waitFor(dialog->onSaveApplicationListSubmit()));
        const QList<std::optional<QString>> errors =
            dialog->checkBoxListViewController()->rowErrors();
        QVERIFY(errors[names.indexOf("Quorix Demo")].has_value());
        QVERIFY(!errors[names.indexOf("Weather")].has_value());
        // One link came from outside and the other from this save, which therefore went on to
        // Weather after the refusal.
        QCOMPARE(value(TeamServices::getTeam(detail->team().key)).applications.size(), 2);
    }

    void failureExitThenSecondSaveSendsOnlyWhatDiffers()
    {
        signInAs("demo");
        auto detail = openDetail(createTeam("Partial"));
        auto dialog = manageApplications(detail.get());
        const QStringList names = dialog->rowNames();
        const Application weather = applicationNamed("Weather");
        row(*dialog, names, "Quorix Demo")->setValue(true);
        row(*dialog, names, "Weather")->setValue(true);
        row(*dialog, names, "Client App")->setValue(true);
        // A 503 is a failure of the service and not a refusal of the row, so it ends the save
        // instead of being noted beside the row.
        failNext(503, "/api/v1/applications/" + weather.key + "/teams/" + detail->team().key + "/");

        qsizetype mark = logSize();
        QVERIFY(!QCoro::waitFor(dialog->onSaveApplicationListSubmit()));
        QCOMPARE(toasts().last().kind, "error");
        // Stopped at the failing row: the row after it was not sent.
        QCOMPARE(linkRequests(mark).size(), 2);
        // Of the two requests sent, Quorix Demo was linked and Weather failed. The detail already
        // holds the one success, which is what the next save compares with.
        QCOMPARE(detail->team().applications.size(), 1);

        mark = logSize();
        QVERIFY(QCoro::waitFor(dialog->onSaveApplicationListSubmit()));
        const QStringList second = linkRequests(mark);
        // Weather again and Client App for the first time; with Quorix Demo from the first save
        // that makes three links.
        QCOMPARE(second.size(), 2);
        QVERIFY(second.filter(applicationNamed("Quorix Demo").key).isEmpty());
        QCOMPARE(detail->team().applications.size(), 3);
        QCOMPARE(detail->applicationsNotifier().size(), 3);
    }

    void rowsStayBoundToTheirItems()
    {
        signInAs("demo");
        auto detail = openDetail(createTeam("Bound"));
        auto dialog = manageApplications(detail.get());
        // Taken before the list changes, since row() needs the names in the order of the
        // controllers.
        const QStringList names = dialog->rowNames();
        row(*dialog, names, "Client App")->setValue(true);
        // The shared list changes under the open dialog.
        QVERIFY(!QCoro::waitFor(
                     ApplicationServices::applicationDelete(applicationNamed("Quorix Demo").key))
                     .hasError);
        QCoro::waitFor(providers->get<ApplicationsProvider>().fetchApplications());

        QVERIFY(QCoro::waitFor(dialog->onSaveApplicationListSubmit()));
        const Team saved = value(TeamServices::getTeam(detail->team().key));
        // With Quorix Demo gone, positions in the shared list may shift. A save that looked up its
        // items by position could link the wrong one; the ticked row must still mean Client App.
        QCOMPARE(saved.applications.size(), 1);
        QCOMPARE(saved.applications.first().name, "Client App");
    }

    void failedSharedListShowsItsError()
    {
        signInAs("demo");
        auto detail = openDetail(createTeam("No list"));
        AppleProvider& accounts = providers->get<AppleProvider>();
        // The load begun at sign-in has to finish first, or it would use up the failure armed on
        // the next line.
        QTRY_VERIFY(!accounts.loading());
        failNext(500, "/api/v1/developer-accounts/");
        QCoro::waitFor(accounts.fetchDeveloperAccounts());
        TeamManageAccountsViewModel dialog(accounts, detail.get());
        // Loading stays true for as long as there is no list, even after a failed fetch, so
        // loadError() is what tells a failure from a wait.
        QVERIFY(dialog.isLoading());
        QCOMPARE(dialog.loadError(),
                 "An error has occured during the fetch of the developer accounts");
        // The armed failure was spent on one request, so this fetch succeeds. The dialog that is
        // already open follows the provider: the error clears and the rows appear.
        QCoro::waitFor(accounts.fetchDeveloperAccounts());
        QVERIFY(!dialog.isLoading());
        QVERIFY(!dialog.loadError());
        QCOMPARE(dialog.rowNames(), (QStringList{"Main", "Agency"}));
    }
};

QTEST_MAIN(TestTeams)
#include "tst_teams.moc"
