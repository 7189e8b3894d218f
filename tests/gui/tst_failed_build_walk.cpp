// The walk of a failed build opened from the builds list, offscreen against a
// local service, as a user looking for what went wrong does it: the build's
// full log is larger than any JSON answer (40 MB), and the detail screen shows
// all of it, saying while it loads how much has arrived. Run three times by
// CTest: against the local service as it is, as production behaves (see
// walk_service.h), where the log takes seconds to arrive through a redirect,
// and so behind a front end.

#include "app.h"
#include "app_fixture.h"
#include "builds/provider/build_provider.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/views/build_detail_view.h"
#include "builds/views/build_details_logs.h"
#include "commons/controls/custom_data_table.h"
#include "commons/http/api_request.h"
#include "locator.h"
#include "router.h"
#include "section_screens.h"
#include "shared_providers.h"
#include "table_texts.h"
#include "walk_service.h"

#include <QJsonObject>
#include <QLabel>
#include <QtTest>

#include <algorithm>

class TestFailedBuildWalk : public QObject {
    Q_OBJECT

    static constexpr qint64 logBytes = 40'000'000;

    WalkService service;
    AppFixture fixture;

    QWidget* screen() { return sectionScreen(RouteId::buildsHome); }
    QString screenName() { return screen() ? screen()->objectName() : QString(); }
    template <class T = QWidget> T* find(const QString& name)
    {
        return findOnScreen<T>(screen(), name);
    }
    CustomDataTable* table() { return find("buildsListTable")->findChild<CustomDataTable*>(); }
    // The row of the build on the page shown; -1 when it is not there.
    int rowOf(const QString& name) { return rowWith(table(), name); }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start({"--seed", "demo"}));
        QVERIFY(fixture.startSignedIn(service.address(), {1280, 1400}));
    }

    void cleanupTestCase()
    {
        fixture.stop();
        QCOMPARE(service.requestsNotOverHttp2(), QStringList());
    }

    void failedBuildShowsItsWholeLog()
    {
        const auto& builds = locator().get<SharedProviders>()->get<BuildProvider>().builds();
        QTRY_VERIFY_WITH_TIMEOUT(builds.has_value(), 20000);
        const auto failed = std::find_if(builds->cbegin(), builds->cend(), [](const Build& build) {
            return build.name == QStringLiteral("tester-build");
        });
        QVERIFY(failed != builds->cend() && failed->hasFailed());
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
};

QTEST_MAIN(TestFailedBuildWalk)
#include "tst_failed_build_walk.moc"
