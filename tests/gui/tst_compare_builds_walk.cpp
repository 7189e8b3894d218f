// The walk of a user who asks what changed since a build last worked,
// offscreen against a local service whose logs differ between runs in times,
// paths and hashes: a failed build opened from the list, "Compare with…" on
// its screen, and the compare screen with the last succeeded build of its
// application proposed, the settings that differ marked, the first line where
// the logs part ways (the noise set aside) with the log opened at that line,
// and the error only the failed build has. Then two builds marked in the list
// with Ctrl and compared from there.

#include "app.h"
#include "app_fixture.h"
#include "builds/models/build_log.h"
#include "builds/provider/build_provider.h"
#include "builds/services/build_services.h"
#include "builds/view_models/build_compare_view_model.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/views/build_compare_view.h"
#include "builds/views/build_detail_view.h"
#include "builds/views/log_text_view.h"
#include "builds/views/side_by_side_grid.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/http/api_request.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router.h"
#include "screenshot.h"
#include "section_screens.h"
#include "shared_providers.h"
#include "table_texts.h"
#include "walk_service.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

// Both tests share one service and one app, and Qt Test runs the slots in the order they are
// declared. The second test looks in the list for the weather-good and weather-broken builds that
// the first one started, so it can't run alone or be moved ahead of the first.
class TestCompareBuildsWalk : public QObject {
    Q_OBJECT

    WalkService service;
    // Members are destroyed in reverse order, so the app goes before the service it talks to.
    AppFixture fixture;

    // Asked afresh at each call, so that the waits below notice when a click has led to another
    // screen.
    QWidget* screen() { return sectionScreen(RouteId::buildsHome); }
    QString screenName() { return screen() ? screen()->objectName() : QString(); }
    template <class T = QWidget> T* find(const QString& name)
    {
        return findOnScreen<T>(screen(), name);
    }
    // Follows the result of find() without a check, so the list must already be on screen:
    // backToList() waits for that.
    CustomDataTable* table() { return find("buildsListTable")->findChild<CustomDataTable*>(); }
    BuildProvider& buildList() { return locator().get<SharedProviders>()->get<BuildProvider>(); }

    // Starts a build through the service's knob and waits until it ended.
    std::optional<Build> runBuild(const QJsonObject& settings)
    {
        // An error comes back as nullopt and not through QVERIFY, which would only return from
        // this helper. The caller's own QVERIFY then ends the test.
        if (QCoro::waitFor(APIRequest::post(QStringLiteral("local-service/builds/"), settings))
                .hasError)
            return std::nullopt;
        // The answer to the post is only checked for an error. The build is found again by its
        // name, so the settings must carry one.
        const QString name = settings.value(QStringLiteral("name")).toString();
        std::optional<Build> ended;
        QTest::qWaitFor(
            [&] {
                // Overwritten at each poll, so after the wait it holds the build as last seen,
                // with its final state.
                ended = buildAtService(name);
                return ended && (ended->hasFailed() || ended->hasSucceeded());
            },
            60000);
        // The result of the wait isn't looked at: after 60 seconds without an end, the variable
        // may hold a build that is still running, which must not pass for an ended one.
        return ended && !ended->isInProgressOrConfig() ? ended : std::nullopt;
    }

    // Back, screen by screen, to the list, fetched again.
    bool backToList()
    {
        // Already on the list, this clicks nothing. Otherwise each turn leaves one screen and
        // waits for the change before it looks for the next back button, so that one screen's
        // button isn't clicked twice.
        while (screenName() != QLatin1String("BuildsListView")) {
            auto* back = find<QAbstractButton>(QStringLiteral("backButton"));
            if (!back)
                return false;
            const QString leaving = screenName();
            QTest::mouseClick(back, Qt::LeftButton);
            if (!QTest::qWaitFor([this, &leaving] { return screenName() != leaving; }, 10000))
                return false;
        }
        // runBuild() posts straight to the service, past the app's list, so the list has to be
        // fetched before the new builds can be expected in it.
        QCoro::waitFor(buildList().fetchBuilds());
        return QTest::qWaitFor([this] { return find("buildsListTable") != nullptr; }, 20000);
    }

    // Waits in two steps, first for the screen and then for its content, as its view model can
    // only be asked once the screen is there. Gives null when either step times out, so callers
    // check the result before they use it.
    BuildCompareView* compareScreenDone()
    {
        if (!QTest::qWaitFor([this] { return screenName() == QLatin1String("BuildCompareView"); },
                             10000))
            return nullptr;
        auto* compare = qobject_cast<BuildCompareView*>(screen());
        const bool done = QTest::qWaitFor(
            [compare] {
                // Both are needed: the tests read the parting of the logs and also the errors of
                // the failed build.
                return compare->viewModel()->logsState() ==
                           BuildCompareViewModel::LogsState::compared &&
                       compare->viewModel()->failuresReady();
            },
            60000);
        return done ? compare : nullptr;
    }

    // A label that isn't found gives an empty text, so the comparison at the caller fails with the
    // expected words in its message instead of crashing.
    QString text(QWidget* screen, const char* name)
    {
        auto* label = screen->findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start({"--seed", "demo"}));
        // The app signs in at the service's address, so the service has to be started first.
        QVERIFY(fixture.startSignedIn(service.address(), {1280, 1400}));
    }

    void cleanupTestCase() { fixture.stop(); }

    void failedBuildComparedWithLastSucceeded()
    {
        // The two builds differ in name, outcome, Flutter version and build number, 7 against 8.
        // Neither sets an application, mode or target, and the checks of the marked settings below
        // rely on these being equal.
        const std::optional<Build> good =
            runBuild({{"name", "weather-good"}, {"outcome", "succeeded"}, {"build_number", 7}});
        QVERIFY(good && good->hasSucceeded());
        const std::optional<Build> broken = runBuild({{"name", "weather-broken"},
                                                      {"outcome", "failed"},
                                                      {"failure", "swift"},
                                                      {"flutter_version", "3.27.1"},
                                                      {"build_number", 8}});
        QVERIFY(broken && broken->hasFailed());
        QVERIFY(!broken->statusTimes.isEmpty());

        QVERIFY(backToList());
        QTRY_VERIFY_WITH_TIMEOUT(rowWith(table(), QStringLiteral("weather-broken")) >= 0, 20000);
        clickRow(table(), rowWith(table(), QStringLiteral("weather-broken")));
        QTRY_COMPARE(screenName(), QStringLiteral("BuildDetailView"));
        auto* detail = qobject_cast<BuildDetailView*>(screen());
        // The screen appears before its build is loaded, and the compare button is only looked at
        // after that.
        QTRY_VERIFY_WITH_TIMEOUT(!detail->viewModel()->isLoading(), 30000);
        auto* compareButton =
            detail->findChild<QAbstractButton*>(QStringLiteral("buildDetailCompareButton"));
        QTRY_VERIFY(compareButton->isVisibleTo(detail));
        QCOMPARE(compareButton->text(), L10n().buildDetailCompareButton());
        compareButton->setFocus();
        QTest::keyClick(compareButton, Qt::Key_Space);

        BuildCompareView* compare = compareScreenDone();
        QVERIFY(compare);
        BuildCompareViewModel* model = compare->viewModel();

        // The last succeeded build of the application is the one proposed.
        auto* other =
            compare->findChild<DropdownMenuLabelVertical*>(QStringLiteral("buildCompareOther"));
        // The menu's values are build keys, not names. Nothing was chosen here, so this is the
        // proposal itself.
        QCOMPARE(other->selectedValue().toString(), *good->key);
        QCOMPARE(other->accessibleName(), L10n().buildCompareOtherLabel());

        // The settings that differ, marked.
        const QStringList differing =
            compare->findChild<SideBySideGrid*>(QStringLiteral("buildCompareSettings"))
                ->differingLabels();
        for (const QString& label :
             {QStringLiteral("Name"), QStringLiteral("Status"), QStringLiteral("Flutter version"),
              QStringLiteral("Build number")})
            QVERIFY2(differing.contains(label), qPrintable(differing.join(", ")));
        // The counterpart of the check above: a grid that marked every row would pass the first
        // loop but not this one.
        for (const QString& label :
             {QStringLiteral("Application"), QStringLiteral("Mode"), QStringLiteral("Target")})
            QVERIFY2(!differing.contains(label), qPrintable(label));

        // Both runs wrote their own times, paths and keys: the logs part ways
        // where the failed build's dependencies start, not before.
        const std::optional<LogParting> parting = model->parting();
        QVERIFY(parting);
        QVERIFY2(parting->line > 2, qPrintable(QString::number(parting->line)));
        const qsizetype at = parting->line - parting->firstShownLine;
        QCOMPARE(parting->left.value(at), QStringLiteral("  async 2.11.0"));
        QCOMPARE(parting->right.value(at), QStringLiteral("  cupertino_icons 1.0.8"));
        // This line carries the failed build's own key, which the other log can't share. The
        // parting still lies after it, so a differing key alone doesn't count as a difference.
        QVERIFY(model->log(LogComparison::Side::left)
                    .line(1)
                    .startsWith(QStringLiteral("Build ") + *broken->key));
        QCOMPARE(text(compare, "buildCompareLogsState"),
                 L10n().buildCompareLogsPartAt(parting->line + 1));
        // Reads the excerpts from the accessible descriptions, so these checks cover what a screen
        // reader is told.
        const auto shownLines = [compare](const char* name) {
            return compare->findChild<QLabel*>(QLatin1String(name))->accessibleDescription();
        };
        QVERIFY(shownLines("buildCompareLeftLines").contains(QStringLiteral("async 2.11.0")));
        QVERIFY(shownLines("buildCompareRightLines").contains(QStringLiteral("cupertino_icons")));

        // The error only the failed build has.
        QCOMPARE(text(compare, "buildCompareErrorsTitle"),
                 L10n().buildCompareErrorsOnly(QStringLiteral("weather-broken")));
        QVERIFY2(text(compare, "buildCompareErrors")
                     .contains(QStringLiteral("cannot find 'WeatherChannel' in scope")),
                 qPrintable(text(compare, "buildCompareErrors")));
        shot("build-compare");

        // The failed build's log, opened at that line by keyboard.
        auto* open = compare->findChild<QAbstractButton*>(QStringLiteral("buildCompareOpenLeft"));
        QCOMPARE(open->accessibleName(), L10n().buildCompareOpenLogName(
                                             QStringLiteral("weather-broken"), parting->line + 1));
        open->setFocus();
        QTest::keyClick(open, Qt::Key_Return);
        // Set inside the condition below, which is tried again until it holds, so the pointer of
        // the successful try remains for the checks after it. The search starts at the window,
        // since the log view needn't be a child of the compare screen.
        LogTextView* log = nullptr;
        QTRY_VERIFY((log = compare->window()->findChild<LogTextView*>(
                         QStringLiteral("buildCompareLogView"))) != nullptr);
        QTRY_VERIFY(log->hasFocus());
        // Trimmed because the line starts with two spaces in the log, as the excerpt above shows.
        QCOMPARE(log->selectedText().trimmed(), QStringLiteral("async 2.11.0"));
        QVERIFY(log->firstVisibleLine() <= parting->line);
        shot("build-compare-log");
        // The wait is for the view to be gone from the window, not just hidden, so that the next
        // test finds the compare screen uncovered and can go back from it.
        QTest::keyClick(log, Qt::Key_Escape);
        QTRY_VERIFY(
            !compare->window()->findChild<LogTextView*>(QStringLiteral("buildCompareLogView")));
    }

    // Two rows marked with Ctrl+click and Ctrl+Space are compared from the list.
    void twoBuildsMarkedInTheList()
    {
        QVERIFY(backToList());
        QTRY_VERIFY_WITH_TIMEOUT(rowWith(table(), QStringLiteral("weather-good")) >= 0, 20000);
        auto* compareButton = find<QAbstractButton>(QStringLiteral("buildsListCompareButton"));
        // With nothing marked the button is disabled, and its description tells how to mark
        // builds.
        QVERIFY(compareButton && !compareButton->isEnabled());
        QCOMPARE(compareButton->accessibleDescription(), L10n().buildsListCompareHint());
        CustomDataTable* rows = table();
        const int good = rowWith(rows, QStringLiteral("weather-good"));
        const int broken = rowWith(rows, QStringLiteral("weather-broken"));
        // The band of a row is in the viewport's coordinates, so the click goes to the viewport
        // and not to the table.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          rows->bandOf(good).center());
        // A plain click on a row opens the build, as the first test does. With Ctrl the list must
        // stay, and one marked row isn't yet enough to compare.
        QCOMPARE(screenName(), QStringLiteral("BuildsListView"));
        QVERIFY(!compareButton->isEnabled());
        rows->setFocus();
        // Ctrl+Space acts on the current row, so the current row is moved first. That the button
        // is enabled afterwards shows that the move kept the first mark.
        rows->setCurrentIndex(rows->model()->index(broken, 0));
        QTest::keyClick(rows, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(screenName(), QStringLiteral("BuildsListView"));
        QTRY_VERIFY(compareButton->isEnabled());
        shot("builds-list-compare-marked");
        QTest::mouseClick(compareButton, Qt::LeftButton);

        BuildCompareView* compare = compareScreenDone();
        QVERIFY(compare);
        // The sides are the other way round than in the first test, where the failed build was on
        // the left. The title of the errors must still name the failed build, whichever side it is
        // on.
        QCOMPARE(compare->viewModel()->build(LogComparison::Side::left)->name,
                 QStringLiteral("weather-good"));
        QCOMPARE(compare->viewModel()->build(LogComparison::Side::right)->name,
                 QStringLiteral("weather-broken"));
        QVERIFY(compare->viewModel()->parting());
        QCOMPARE(text(compare, "buildCompareErrorsTitle"),
                 L10n().buildCompareErrorsOnly(QStringLiteral("weather-broken")));
    }

private:
    void shot(const char* name)
    {
        // Without the variable the walk skips the picture and its delay, and against the
        // production service no picture is taken even with it.
        if (!qEnvironmentVariableIsSet("QUORIX_SCREENSHOT_DIR") || walksProductionService())
            return;
        QTest::qWait(400);
        // In a helper a failed QVERIFY marks the test as failed but returns only from here, so the
        // walk goes on to its next step.
        QVERIFY(saveScreenshot(fixture.app, QLatin1String(name)));
    }
};

QTEST_MAIN(TestCompareBuildsWalk)
#include "tst_compare_builds_walk.moc"
