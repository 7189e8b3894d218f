// A first build, offscreen against a local service, as a user without builds
// makes it: the welcome page, the start form filled from a chosen project
// folder, the start with its progress, the build's detail screen, and back to
// a list that holds the new build.

#include "app.h"
#include "app_fixture.h"
#include "builds/provider/build_provider.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/view_models/builds_view_model.h"
#include "builds/views/build_detail_view.h"
#include "builds/views/builds_view.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/text_form_input.h"
#include "local_service_process.h"
#include "locator.h"
#include "router.h"
#include "section_screens.h"
#include "shared_providers.h"
#include "table_texts.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

class TestBuildWalk : public QObject {
    Q_OBJECT

    static constexpr int slow = 20000; // packing, upload and the simulated build under load

    LocalServiceProcess service;
    AppFixture fixture;
    QTemporaryDir dir;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    QWidget* screen() { return sectionScreen(RouteId::buildsHome); }
    QString screenName() { return screen() ? screen()->objectName() : QString(); }
    template <class T = QWidget> T* find(const QString& name)
    {
        return findOnScreen<T>(screen(), name);
    }
    bool shown(const QString& name)
    {
        QWidget* widget = find(name);
        return widget && widget->isVisible();
    }
    void click(QWidget* widget)
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    DefaultModal* modal() { return fixture.app->findChild<DefaultModal*>(); }
    // The cell texts of the builds table's page shown.
    QStringList tableTexts()
    {
        QStringList texts;
        const CustomDataTable* table = find("buildsListTable")->findChild<CustomDataTable*>();
        for (int row = 0; row < table->model()->rowCount(); ++row)
            texts << rowTexts(table, row);
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // A service without demo data: the demo user has no builds and no
        // applications, so the project's configuration build needs none.
        QVERIFY(fixture.startSignedIn(service, {"--build-seconds", "1"}, {1280, 1400}));
    }

    void cleanupTestCase() { fixture.stop(); }

    void firstBuildFromTheWelcomePage()
    {
        const QString project = dir.filePath("first_app");
        writeTestFile(project + "/pubspec.yaml", "name: first_app\nversion: 2.1.0+5\n");
        writeTestFile(project + "/lib/main.dart", "void main() {}\n");
        writeTestFile(project + "/.quorix", "build-type=configuration\nflavor=prod\n");

        // The welcome page, and its first card to the start form.
        QTRY_COMPARE(screenName(), QStringLiteral("BuildsListView"));
        QTRY_VERIFY(shown("buildsListWelcomeCreateBuild"));
        QVERIFY(!find("buildsListTable"));
        click(find("buildsListWelcomeCreateBuild"));
        QTRY_COMPARE(screenName(), QStringLiteral("BuildsView"));
        BuildsViewModel* form = qobject_cast<BuildsView*>(screen())->viewModel();
        QTRY_VERIFY_WITH_TIMEOUT(form->flutterVersions() && !form->flutterVersions()->isEmpty(),
                                 slow);

        // The folder through the folder dialog; the form follows the project.
        fixture.platform.fileDialogs->nextChoices.enqueue(project);
        click(find<TextFormInput>("buildsFolderInput")
                  ->findChild<QAbstractButton*>("FilePickerButton"));
        QTRY_VERIFY(shown("buildsStartFormButton"));
        QCOMPARE(form->selectedBuildType(), QStringLiteral("configuration"));
        QCOMPARE(find<TextFormInput>("buildsFlavorInput")->text(), QStringLiteral("prod"));
        QCOMPARE(find<TextFormInput>("buildsAppVersionInput")->text(), QStringLiteral("2.1.0"));
        QCOMPARE(find<TextFormInput>("buildsBuildNumberInput")->text(), QStringLiteral("5"));
        QCOMPARE(find<TextFormInput>("buildsTargetInput")->text(), QStringLiteral("lib/main.dart"));
        QTRY_VERIFY_WITH_TIMEOUT(
            find<QLabel>("buildsStartPreviewSummary")->text().startsWith("3 files"), slow);

        auto* flutter = find<DropdownMenuLabelVertical>("buildsFlutterVersionDropdown");
        QVERIFY(flutter);
        flutter->openMenu();
        QAbstractItemModel* options = flutter->menu()->model();
        const QModelIndexList versions = options->match(
            options->index(0, 0), Qt::DisplayRole, QStringLiteral("3.22.3"), -1, Qt::MatchExactly);
        QCOMPARE(versions.size(), 1);
        emit flutter->menu()->clicked(versions.first());
        QCOMPARE(form->selectedFlutterVersion(), QStringLiteral("3.22.3"));

        // The start: packing, then upload, with the start button locked.
        QList<StartProgress::Phase> phases;
        bool lockedWhileRunning = true;
        auto* start = find<QAbstractButton>("buildsStartFormButton");
        connect(form, &BuildsViewModel::progressChanged, this, [&] {
            if (!form->progress())
                return;
            if (phases.isEmpty() || phases.last() != form->progress()->phase)
                phases << form->progress()->phase;
            lockedWhileRunning = lockedWhileRunning && !start->isEnabled();
        });
        click(start);
        QTRY_COMPARE_WITH_TIMEOUT(screenName(), QStringLiteral("BuildDetailView"), slow);
        QCOMPARE(phases, (QList{StartProgress::Phase::packing, StartProgress::Phase::uploading,
                                StartProgress::Phase::waiting}));
        QVERIFY(lockedWhileRunning);
        QVERIFY(!QFile::exists(project + "/" + BuildsViewModel::archiveName));

        // Leaving the running build asks first; the answer Yes stops it.
        BuildDetailViewModel* detail = qobject_cast<BuildDetailView*>(screen())->viewModel();
        const QString key = detail->openedBuild().key.value_or(QString());
        QVERIFY(!key.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(
            detail->lastBuildInfo() && detail->lastBuildInfo()->isInProgressOrConfig(), slow);
        QTRY_VERIFY(shown("backButton"));
        click(find("backButton"));
        QTRY_VERIFY(modal());
        QCOMPARE(modal()->findChild<QLabel*>("DefaultModalTitle")->text(),
                 QStringLiteral("Quit ongoing build"));
        click(modal()->findChild<QAbstractButton*>("DefaultModalConfirm"));

        // Its job done, the form gives way: back on the list, the table holds
        // the new build.
        QTRY_COMPARE_WITH_TIMEOUT(screenName(), QStringLiteral("BuildsListView"), slow);
        QTRY_VERIFY(shown("buildsListTable"));
        QVERIFY(!shown("buildsListWelcomeCreateBuild"));
        const auto& builds = locator().get<SharedProviders>()->get<BuildProvider>().builds();
        QVERIFY(builds && builds->size() == 1);
        QCOMPARE(builds->first().key, key);
        QVERIFY(builds->first().isStopped());
        const QStringList texts = tableTexts();
        QVERIFY2(texts.contains(QStringLiteral("Configuration 2.1.0+5")),
                 qPrintable(texts.join('|')));
    }
};

QTEST_MAIN(TestBuildWalk)
#include "tst_build_walk.moc"
