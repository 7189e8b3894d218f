// The walk of an ad hoc build, offscreen against a local service, as a user
// does it: pick the project, choose the type and the application, start, and
// follow the build on its detail screen until it succeeds and shows its IPA as
// a link and a QR code. Run three times by CTest: against the local service as
// it is, as production behaves, and so behind a front end (see walk_service.h).

#include "app.h"
#include "app_fixture.h"
#include "apple_development/provider/applications_provider.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/view_models/builds_view_model.h"
#include "builds/views/build_detail_view.h"
#include "builds/views/build_details_ipa.h"
#include "builds/views/builds_view.h"
#include "builds/views/qr_code_view.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/text_form_input.h"
#include "locator.h"
#include "qr_code_reader.h"
#include "router.h"
#include "section_screens.h"
#include "shared_providers.h"
#include "test_files.h"
#include "walk_service.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

class TestAdHocWalk : public QObject {
    Q_OBJECT
    WalkService service;
    AppFixture fixture;
    FakePlatform& platform = fixture.platform;
    QTemporaryDir dir;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    QWidget* screen() { return sectionScreen(RouteId::buildsHome); }
    template <class T = QWidget> T* find(const QString& name)
    {
        return findOnScreen<T>(screen(), name);
    }
    void choose(const QString& dropdownName, const QString& labelStart)
    {
        auto* dropdown = find<DropdownMenuLabelVertical>(dropdownName);
        QVERIFY2(dropdown, qPrintable(dropdownName));
        dropdown->openMenu();
        QAbstractItemModel* options = dropdown->menu()->model();
        const QModelIndexList items = options->match(options->index(0, 0), Qt::DisplayRole,
                                                     labelStart, -1, Qt::MatchStartsWith);
        QVERIFY2(!items.isEmpty(), qPrintable(labelStart));
        emit dropdown->menu()->clicked(items.first());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start({"--seed", "demo", "--build-seconds", "2"}));
        QVERIFY(fixture.startSignedIn(service.address(), {1280, 1400}));
    }

    void cleanupTestCase()
    {
        fixture.stop();
        QCOMPARE(service.requestsNotOverHttp2(), QStringList());
    }

    void startAndFollowToTheQrCode()
    {
        const QString project = dir.filePath("app");
        writeTestFile(project + "/pubspec.yaml", "name: app\nversion: 1.0.0+1\n");
        writeTestFile(project + "/lib/main.dart", "void main() {}\n");

        QTRY_VERIFY(
            locator().get<SharedProviders>()->get<ApplicationsProvider>().hasApplications());
        router()->navigate(BuildsRoute());
        QTRY_VERIFY(qobject_cast<BuildsView*>(screen()));
        QTRY_VERIFY(qobject_cast<BuildsView*>(screen())->viewModel()->flutterVersions());
        platform.fileDialogs->nextChoices.enqueue(project);
        QTest::mouseClick(find<TextFormInput>("buildsFolderInput")
                              ->findChild<QAbstractButton*>("FilePickerButton"),
                          Qt::LeftButton);
        QTRY_VERIFY(find("buildsStartFormButton") && find("buildsStartFormButton")->isVisible());
        choose("buildsBuildTypeDropdown", "Ad-hoc");
        QTRY_VERIFY(find("buildsApplicationDropdown") &&
                    find("buildsApplicationDropdown")->isVisible());
        choose("buildsApplicationDropdown", "Quorix Demo");
        QTest::mouseClick(find<QAbstractButton>("buildsStartFormButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<BuildDetailView*>(screen()), 30000);

        auto* detail = qobject_cast<BuildDetailView*>(screen());
        QCOMPARE(detail->findChild<QLabel*>(QStringLiteral("title"))->text(),
                 QStringLiteral("Ongoing build"));
        // The IPA panel comes with the finished build; its QR code once the
        // IPA's address has been fetched.
        const auto qrCodeShown = [detail] {
            auto* qrCode = detail->findChild<QrCodeView*>();
            return detail->findChild<BuildDetailsIPA*>() && qrCode && qrCode->isVisible();
        };
        QTRY_VERIFY_WITH_TIMEOUT(qrCodeShown(), 30000);
        BuildDetailViewModel* model = detail->viewModel();
        QVERIFY(model->lastBuildInfo()->hasSucceeded());
        QVERIFY(!model->isStreamingLogs());
        QVERIFY(model->logs().text().contains(QStringLiteral("Build finished")));
        const QString ipaUrl = model->ipaUrl().value_or(QString());
        QVERIFY2(ipaUrl.startsWith(service.address().toString() + QLatin1Char('/')) &&
                     ipaUrl.endsWith(QStringLiteral("/Runner.ipa")),
                 qPrintable(ipaUrl));
        auto* qrCode = detail->findChild<QrCodeView*>();
        QCOMPARE(qrCode->text(), ipaUrl);
        QCOMPARE(readQrCode(qrCode->grab().toImage(), dir.filePath(QStringLiteral("qr.png"))),
                 ipaUrl);
    }
};

QTEST_MAIN(TestAdHocWalk)
#include "tst_ad_hoc_walk.moc"
