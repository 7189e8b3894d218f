// The walk of a failed build opened from the builds list, offscreen against a
// local service, as a user looking for what went wrong does it: the build's
// full log is larger than any JSON answer (40 MB), and the detail screen shows
// all of it, saying while it loads how much has arrived. A Swift error buried
// in thousands of lines of output stands on top of the screen; choosing it
// shows its lines in the log, "Open" runs the editor on the project's file at
// its line, "Copy failure" fills the clipboard. Run three times by CTest:
// against the local service as it is, as production behaves (see
// walk_service.h), where the log takes seconds to arrive through a redirect,
// and so behind a front end.

#include "app.h"
#include "app_fixture.h"
#include "builds/models/editor_choice.h"
#include "builds/models/project_folders.h"
#include "builds/provider/build_provider.h"
#include "builds/services/build_services.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/view_models/build_failures.h"
#include "builds/views/build_detail_view.h"
#include "builds/views/build_details_logs.h"
#include "builds/views/build_failure_summary_view.h"
#include "builds/views/log_text_view.h"
#include "commons/controls/custom_data_table.h"
#include "commons/http/api_request.h"
#include "l10n/l10n.h"
#include "listed_build.h"
#include "locator.h"
#include "router.h"
#include "screenshot.h"
#include "section_screens.h"
#include "shared_providers.h"
#include "table_texts.h"
#include "test_files.h"
#include "walk_service.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QTreeView>
#include <QtTest>

#include <algorithm>

class TestFailedBuildWalk : public QObject {
    Q_OBJECT

    static constexpr qint64 logBytes = 40'000'000;

    static constexpr const char* failureTemplates[] = {"swift", "dart", "pods", "signing",
                                                       "linker"};

    WalkService service;
    AppFixture fixture;
    FakePlatform& platform = fixture.platform;
    QTemporaryDir project;
    bool failedBuildsStarted = false;

    QWidget* screen() { return sectionScreen(RouteId::buildsHome); }
    QString screenName() { return screen() ? screen()->objectName() : QString(); }
    template <class T = QWidget> T* find(const QString& name)
    {
        return findOnScreen<T>(screen(), name);
    }
    CustomDataTable* table() { return find("buildsListTable")->findChild<CustomDataTable*>(); }
    // The row of the build on the page shown; -1 when it is not there.
    int rowOf(const QString& name) { return rowWith(table(), name); }
    BuildProvider& buildList() { return locator().get<SharedProviders>()->get<BuildProvider>(); }

    static QString nameOf(const char* failureTemplate)
    {
        return QStringLiteral("weather-") + QLatin1String(failureTemplate);
    }

    // Starts one failing build of each template, once. They come after the
    // seeded builds have been walked: being the newest, they would push the
    // seeded ones off the list's first page.
    bool startFailedBuilds()
    {
        if (failedBuildsStarted)
            return true;
        for (const char* failureTemplate : failureTemplates) {
            const auto started = QCoro::waitFor(
                APIRequest::post(QStringLiteral("local-service/builds/"),
                                 QJsonObject{{"build_type", "ad-hoc"},
                                             {"name", nameOf(failureTemplate)},
                                             {"outcome", "failed"},
                                             {"failure", QLatin1String(failureTemplate)}}));
            if (started.hasError)
                return false;
        }
        failedBuildsStarted = true;
        return true;
    }

    // Opens the failed build from the list, once the service ended it and the
    // list was fetched again, and waits for the cause on top of its screen.
    BuildDetailView* openFailed(const QString& name)
    {
        if (!startFailedBuilds())
            return nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    const std::optional<Build> build = buildAtService(name);
                    return build && build->hasFailed();
                },
                60000))
            return nullptr;
        while (screenName() != QLatin1String("BuildsListView")) {
            auto* back = find<QAbstractButton>(QStringLiteral("backButton"));
            if (!back)
                return nullptr;
            QTest::mouseClick(back, Qt::LeftButton);
            if (!QTest::qWaitFor([this] { return screenName() == QLatin1String("BuildsListView"); },
                                 10000))
                return nullptr;
        }
        QCoro::waitFor(buildList().fetchBuilds());
        if (!QTest::qWaitFor([&] { return find("buildsListTable") && rowOf(name) >= 0; }, 20000))
            return nullptr;
        clickRow(table(), rowOf(name));
        if (!QTest::qWaitFor([this] { return screenName() == QLatin1String("BuildDetailView"); },
                             10000))
            return nullptr;
        auto* detail = qobject_cast<BuildDetailView*>(screen());
        const bool shown = QTest::qWaitFor(
            [detail] {
                auto* cause = detail->findChild<QLabel*>(QStringLiteral("buildFailureCause"));
                return !detail->viewModel()->isLoading() &&
                       !detail->viewModel()->isLoadingFullLog() &&
                       detail->viewModel()->failures().isIdle() && cause &&
                       cause->isVisibleTo(detail);
            },
            60000);
        return shown ? detail : nullptr;
    }

    QAbstractButton* button(BuildDetailView* detail, const char* name)
    {
        auto* found = detail->findChild<QAbstractButton*>(QLatin1String(name));
        return found && found->isVisibleTo(detail) ? found : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start({"--seed", "demo"}));
        QVERIFY(fixture.startSignedIn(service.address(), {1280, 1400}));
        // The user's copy of the project the builds came from.
        for (const char* file : {"ios/Runner/AppDelegate.swift", "lib/main.dart", "pubspec.yaml"})
            writeTestFile(project.filePath(QLatin1String(file)), "// code\n");
    }

    void cleanupTestCase()
    {
        fixture.stop();
        QCOMPARE(service.requestsNotOverHttp2(), QStringList());
    }

    void failedBuildShowsItsWholeLog()
    {
        std::optional<Build> failed;
        QTRY_VERIFY_WITH_TIMEOUT((failed = listedBuild(QStringLiteral("tester-build"))), 20000);
        QVERIFY(failed->hasFailed());
        const QString key = failed->key.value_or(QString());
        QVERIFY(!QCoro::waitFor(
                     APIRequest::post(QStringLiteral("local-service/builds/%1/full-log/").arg(key),
                                      QJsonObject{{"bytes", logBytes}}, false))
                     .hasError);

        QTRY_COMPARE_WITH_TIMEOUT(screenName(), QStringLiteral("BuildsListView"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            find("buildsListTable") && rowOf(QStringLiteral("tester-build")) >= 0, 20000);
        clickRow(table(), rowOf(QStringLiteral("tester-build")));
        QTRY_COMPARE(screenName(), QStringLiteral("BuildDetailView"));
        auto* detail = qobject_cast<BuildDetailView*>(screen());
        BuildDetailViewModel* model = detail->viewModel();
        auto* state = detail->findChild<QLabel*>(QStringLiteral("logsFullLogState"));
        QVERIFY(state);

        // While it loads, the logs panel says how much has arrived.
        QStringList loadingLines;
        connect(model, &BuildDetailViewModel::fullLogProgress, this, [&] {
            if (state->isVisibleTo(detail) &&
                detail->findChild<BuildDetailsLogs*>()->isVisibleTo(detail))
                loadingLines << state->text();
        });
        QTRY_VERIFY_WITH_TIMEOUT(!model->isLoading() && !model->isLoadingFullLog(), 60000);
        if (walksProductionService()) {
            QVERIFY(!loadingLines.isEmpty());
            QVERIFY2(loadingLines.last().startsWith(QStringLiteral("Loading the full log… ")),
                     qPrintable(loadingLines.last()));
        }
        QVERIFY(!state->isVisibleTo(detail));

        QVERIFY(model->lastBuildInfo()->hasFailed());
        QCOMPARE(model->logs().size(), logBytes);
        QVERIFY(
            model->logs().line(0).startsWith(QStringLiteral("[0] Cloning repository \"app.zip\"")));
        QCOMPARE(model->logs().slice(model->logs().size() - 1, 1), "\n");
    }

    void buriedSwiftErrorOnTop()
    {
        QVERIFY(startFailedBuilds());
        const QString name = nameOf("swift");
        const std::optional<Build> started = buildAtService(name);
        QVERIFY(started);
        // Started from this computer, from the project folder; "Open" uses Visual Studio Code.
        ProjectFolders(*platform.preferences).remember(*started->key, project.path());
        EditorChoice{EditorChoice::Preset::vsCode, {}}.save(*platform.preferences);
        auto editor = std::make_shared<ScriptedProcessRunner>();
        locator().registerSingleton<ProcessRunner>(editor);

        BuildDetailView* detail = openFailed(name);
        QVERIFY(detail);
        BuildDetailViewModel* model = detail->viewModel();
        QVERIFY(model->logs().lineCount() > 5000);
        const BuildFailure cause = *model->failures().firstCause();
        QVERIFY2(cause.logLine > 4000, qPrintable(QString::number(cause.logLine)));

        // The cause on top, above the log, with its file in the project.
        auto* summary = detail->findChild<BuildFailureSummaryView*>();
        auto* logs = detail->findChild<BuildDetailsLogs*>();
        QVERIFY(summary->isVisibleTo(detail) && logs->isVisibleTo(detail));
        QVERIFY(summary->mapTo(detail, QPoint()).y() < logs->mapTo(detail, QPoint()).y());
        QCOMPARE(summary->accessibleName(), L10n().buildFailureSummaryName());
        const auto text = [detail](const char* label) {
            return detail->findChild<QLabel*>(QLatin1String(label))->text();
        };
        QCOMPARE(text("buildFailureCause"),
                 QStringLiteral("cannot find 'WeatherChannel' in scope"));
        QCOMPARE(text("buildFailureKind"), L10n().buildFailureKindCompiler());
        QCOMPARE(text("buildFailureLocation"), QStringLiteral("ios/Runner/AppDelegate.swift:11"));
        QCOMPARE(text("buildFailureServiceMessage"),
                 L10n().buildFailureServiceMessage() +
                     QStringLiteral("Command SwiftCompile failed with a nonzero exit code"));
        QAbstractButton* counts = button(detail, "buildFailureCounts");
        QVERIFY(counts);
        QCOMPARE(counts->accessibleName(),
                 L10n().buildFailureCounts(model->failures().errorCount(),
                                           model->failures().warningCount()));
        QVERIFY(model->failures().warningCount() > 0);

        // Choosing the cause selects its lines in the log, a few lines below the top.
        LogTextView* log = logs->view();
        QTest::mouseClick(button(detail, "buildFailureShowInLog"), Qt::LeftButton);
        QVERIFY(log->selectedText().contains(QStringLiteral(
            "AppDelegate.swift:11:5: error: cannot find 'WeatherChannel' in scope")));
        QCOMPARE(log->firstVisibleLine(), int(cause.logLine) - 3);
        QVERIFY(log->visibleText().contains(QStringLiteral("error: cannot find 'WeatherChannel'")));

        // The list of errors and warnings, by keyboard: the next entry is a
        // pod's warning, far above the cause.
        counts->setFocus();
        QTest::keyClick(counts, Qt::Key_Space);
        auto* list = detail->findChild<QTreeView*>(QStringLiteral("buildFailureList"));
        QTRY_VERIFY(list->isVisibleTo(detail) && list->hasFocus());
        QCOMPARE(list->accessibleName(), L10n().buildFailureListName());
        QCOMPARE(list->model()->rowCount(), int(model->failures().failures().size()));
        QCOMPARE(list->currentIndex().row(), 0);
        const BuildFailure first = model->failures().failures().first();
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(log->firstVisibleLine(), int(std::max<qsizetype>(0, first.logLine - 3)));
        QVERIFY(log->selectedText().contains(first.message.left(20)));
        shot("build-detail-failure-list");

        // "Open": the editor on the project's file, at the line, without a shell.
        QTest::mouseClick(button(detail, "buildFailureOpen"), Qt::LeftButton);
        QTRY_COMPARE(editor->runs.size(), 1);
        QCOMPARE(editor->runs.first().program, QStringLiteral("code"));
        const QString local =
            QDir(project.path()).filePath(QStringLiteral("ios/Runner/AppDelegate.swift"));
        QCOMPARE(editor->runs.first().arguments,
                 (QStringList{QStringLiteral("--goto"), local + QStringLiteral(":11")}));

        // "Copy failure": Markdown with the cause, its log lines and the settings.
        QTest::mouseClick(button(detail, "buildFailureCopy"), Qt::LeftButton);
        const QString copied = platform.clipboard->content;
        QVERIFY2(copied.startsWith(QStringLiteral("### Build weather-swift failed\n")),
                 qPrintable(copied));
        QVERIFY(copied.contains(QStringLiteral("`ios/Runner/AppDelegate.swift:11`")));
        QVERIFY(copied.contains(QStringLiteral("```text\n")));
        QVERIFY(copied.contains(QStringLiteral("error: cannot find 'WeatherChannel' in scope\n")));
        QVERIFY(copied.contains(QStringLiteral("- Flutter version: 3.24.5\n")));
    }

    // Each template's failure opened from the list: the cause the user needs
    // on top, with the hint of its kind; without the build's project folder
    // (another computer started it) there is nothing to open.
    void eachFailureOnTop_data()
    {
        QTest::addColumn<QString>("failureTemplate");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("hint");
        const L10n texts;
        QTest::newRow("swift") << "swift"
                               << "cannot find 'WeatherChannel' in scope" << QString();
        QTest::newRow("dart") << "dart"
                              << "Undefined name 'WeatherRepository'"
                              << texts.buildFailureHintDartAnalyze();
        QTest::newRow("pods") << "pods"
                              << "could not find compatible versions for pod"
                              << texts.buildFailureHintMinimumIos();
        QTest::newRow("signing") << "signing"
                                 << "No profile for team 'AB12CD34EF'"
                                 << texts.buildFailureHintSigning();
        QTest::newRow("linker") << "linker"
                                << "_FIRMessagingErrorDomain" << QString();
    }
    void eachFailureOnTop()
    {
        QFETCH(QString, failureTemplate);
        QFETCH(QString, cause);
        QFETCH(QString, hint);
        platform.preferences->values.clear();
        BuildDetailView* detail = openFailed(nameOf(qPrintable(failureTemplate)));
        QVERIFY(detail);
        const auto* label = detail->findChild<QLabel*>(QStringLiteral("buildFailureCause"));
        QVERIFY2(label->text().contains(cause), qPrintable(label->text()));
        const auto* hintLabel = detail->findChild<QLabel*>(QStringLiteral("buildFailureHint"));
        QCOMPARE(hintLabel->isVisibleTo(detail) ? hintLabel->text() : QString(), hint);
        QVERIFY(!button(detail, "buildFailureOpen"));
        QVERIFY(button(detail, "buildFailureCopy"));
        shot(qPrintable(QStringLiteral("build-detail-failure-") + failureTemplate));
    }

private:
    void shot(const char* name)
    {
        if (!qEnvironmentVariableIsSet("QUORIX_SCREENSHOT_DIR") || walksProductionService())
            return;
        QTest::qWait(400);
        QVERIFY(saveScreenshot(fixture.app, QLatin1String(name)));
    }
};

QTEST_MAIN(TestFailedBuildWalk)
#include "tst_failed_build_walk.moc"
