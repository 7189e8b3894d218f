/*
 * Drives the start-build form in a running app window that talks to a local service process, with
 * folder dialogs answered from a queue the cases fill. The service, the signed-in session, the
 * window and the temporary folder live for the whole run, while init() reopens the form so that
 * each case gets fresh form state. Helpers look widgets up by object name on whichever screen is
 * showing and act through clicks. Folder picks, previews and starts finish in the event loop, so
 * cases poll for the first sign of a result before making plain checks on the rest.
 */
#include "app.h"
#include "app_fixture.h"
#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "apple_development/services/application_services.h"
#include "builds/view_models/builds_view_model.h"
#include "builds/views/build_start_form.h"
#include "builds/views/builds_view.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/expandable_panel.h"
#include "commons/controls/expansion_tile_card.h"
#include "commons/controls/text_form_input.h"
#include "commons/forms/dropdown_options_model.h"
#include "commons/forms/text_editing_controller.h"
#include "commons/http/api_request.h"
#include "l10n/l10n.h"
#include "local_service_process.h"
#include "locator.h"
#include "router.h"
#include "screenshot.h"
#include "section_screens.h"
#include "shared_providers.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// The start-build screen offscreen against a local service: choosing a
// folder, the preview, field errors, the tunnel panel opened for a bad port,
// a start that reaches the build's detail screen, and the form kept on return.
class TestBuildsStartScreen : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    AppFixture fixture;
    // Must stay declared after fixture: members are initialised in declaration order, and this
    // binds to a part of it.
    FakePlatform& platform = fixture.platform;
    // Files written here outlast the case that wrote them, so the projects use separate
    // subfolders: app, notes and media.
    QTemporaryDir dir;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    QWidget* screen() { return sectionScreen(RouteId::buildsHome); }
    // Empty while no screen is up, which lets a case poll the name in the middle of a navigation.
    QString screenName() { return screen() ? screen()->objectName() : QString(); }
    // Null while another screen of the section is showing, so wait for the name "BuildsView"
    // before using the result.
    BuildsView* view() { return qobject_cast<BuildsView*>(screen()); }
    // Searches the current screen on each call. A pointer kept from it belongs to that screen and
    // must not be used once the screen has been left.
    template <class T = QWidget> T* find(const QString& name)
    {
        return findOnScreen<T>(screen(), name);
    }
    // The event is sent straight to the button, so a click works even when the button is scrolled
    // out of the window. A failed QVERIFY returns from this helper only: the case is marked as
    // failed but carries on with its next line.
    void click(QAbstractButton* button)
    {
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // An empty result means the input exists and has no error. A name that is not found gives a
    // marker text instead, so a mistyped name cannot pass a check for "no error".
    QString error(const QString& input)
    {
        auto* field = find<TextFormInput>(input);
        return field ? field->errorMessage().value_or(QString()) : QStringLiteral("<no input>");
    }
    // The drop-down must exist on the current screen, because the lookup result is used directly.
    QString dropdownError(const QString& name)
    {
        return find<DropdownMenuLabelVertical>(name)->findChild<QLabel*>("DropdownError")->text();
    }
    void choose(const QString& dropdownName, const QString& label)
    {
        chooseOnScreen(screen(), dropdownName, label);
    }
    // Searched from the app window rather than the section's screen, and null when no dialog is
    // open.
    DefaultModal* modal() { return fixture.app->findChild<DefaultModal*>(); }
    // Waits for the dialog to open and, after the click, to disappear, so a later modal() cannot
    // pick up the one just answered.
    void answerModal(const char* button)
    {
        QTRY_VERIFY(modal());
        click(modal()->findChild<QAbstractButton*>(button));
        QTRY_VERIFY(!modal());
    }
    // Does nothing unless the environment variable is set, so ordinary runs skip the 400 ms wait,
    // during which the event loop can finish layout and painting.
    void shot(const char* name)
    {
        if (!qEnvironmentVariableIsSet("QUORIX_SCREENSHOT_DIR"))
            return;
        QTest::qWait(400);
        QVERIFY(saveScreenshot(fixture.app, name));
    }
    // isVisible() stays true for a widget scrolled out of its viewport, so the unclipped part is
    // measured as well. A label 40 pixels high with 10 scrolled off has a visible rectangle 30
    // high, which differs from its size and fails.
    static bool shownWhole(QWidget* widget)
    {
        return widget->isVisible() &&
               widget->visibleRegion().boundingRect().size() == widget->size();
    }
    QScrollArea* scrollArea() { return screen()->findChild<QScrollArea*>(); }
    // The answer is queued before the click because the dialog takes it from there. Callers then
    // wait for the model's folder path or for a dialog, whichever the folder should lead to.
    void pickFolder(const QString& folder)
    {
        platform.fileDialogs->nextChoices.enqueue(folder);
        click(find<TextFormInput>("buildsFolderInput")
                  ->findChild<QAbstractButton*>("FilePickerButton"));
    }
    // A Flutter project with sources, an asset and a build output to leave out.
    QString flutterProject()
    {
        // Three files count: the pubspec, 600 bytes of Dart (15 bytes times 40) and the 20000-byte
        // image. The 50000-byte build output is the biggest of the four, so including build/ would
        // turn "3 files" into 4.
        const QString folder = dir.filePath("app");
        writeTestFile(folder + "/pubspec.yaml", "name: app\nversion: 1.4.0+7\n");
        writeTestFile(folder + "/lib/main.dart", QByteArray("void main() {}\n").repeated(40));
        writeTestFile(folder + "/assets/logo.png", QByteArray(20000, 'p'));
        writeTestFile(folder + "/build/app.o", QByteArray(50000, 'o'));
        return folder;
    }
    // A folder that is not a Flutter project.
    QString foreignFolder()
    {
        const QString foreign = dir.filePath("notes");
        writeTestFile(foreign + "/readme.txt", "notes");
        return foreign;
    }
    // The form filled from the Flutter project, ready to start.
    void chooseFlutterProject()
    {
        const QString folder = flutterProject();
        pickFolder(folder);
        QTRY_COMPARE(view()->viewModel()->folderPath(), folder);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // At 1400 pixels high the window is twice the 700 used by the cases that test scrolling.
        // QtTest runs none of the cases if a check in this function fails.
        QVERIFY(fixture.startSignedIn(service, {"--seed", "demo"}, {1280, 1400}));
        // Applications arrive some time after sign-in, and a later case picks the first one from
        // the drop-down.
        QTRY_VERIFY(
            locator().get<SharedProviders>()->get<ApplicationsProvider>().hasApplications());
    }

    void cleanupTestCase() { fixture.stop(); }

    // Every case begins on a new, empty form: the screen is left, so its
    // state goes with it, and opened again.
    void init()
    {
        // Repeated here because a case that fails a check returns before it reaches its own resize
        // back to full height.
        fixture.app->resize(1280, 1400);
        router()->navigate(BuildsListRoute());
        QTRY_COMPARE(screenName(), QStringLiteral("BuildsListView"));
        router()->navigate(BuildsRoute());
        QTRY_COMPARE(screenName(), QStringLiteral("BuildsView"));
        // The versions are fetched after the screen opens. Waiting here lets cases choose from the
        // drop-down at once.
        QTRY_VERIFY(view()->viewModel()->flutterVersions());
    }

    void onlyTheFolderUntilOneIsChosen()
    {
        // The hidden parts already exist as widgets, so find() returns them and only their
        // visibility is checked.
        QVERIFY(find("buildsFolderInput")->isVisible());
        QVERIFY(!find("buildsApplicationDropdown")->isVisible());
        QVERIFY(!find("buildsStartFormButton")->isVisible());

        // A folder without pubspec.yaml is taken only when forced.
        pickFolder(foreignFolder());
        QTRY_VERIFY(modal());
        QCOMPARE(modal()->findChild<QLabel*>("DefaultModalTitle")->text(), "Error");
        answerModal("DefaultModalCancel");
        // Cancelling leaves the model without a folder. The confirming answer is exercised by the
        // case with the refused start.
        QVERIFY(!view()->viewModel()->folderPath());
        QVERIFY(!find("buildsStartFormButton")->isVisible());
    }

    void fieldErrorsAndTheTunnelPanel()
    {
        const QString folder = flutterProject();
        pickFolder(folder);
        QTRY_COMPARE(view()->viewModel()->folderPath(), folder);
        // Only the summary is polled; the two checks after it rely on the other preview labels
        // being filled by then.
        QTRY_VERIFY(find<QLabel>("buildsStartPreviewSummary")->text().startsWith("3 files"));
        QVERIFY(find<QLabel>("buildsStartPreviewExcluded")->text().contains("build/"));
        QVERIFY(find<QLabel>("buildsStartPreviewLargest")->text().contains("assets/logo.png"));
        QVERIFY(find("buildsStartFormButton")->isVisible());
        QVERIFY(find("buildsSshTunnelSettings")->isVisible());
        QCOMPARE(find<TextFormInput>("buildsTargetInput")->text(), "lib/main.dart");
        shot("builds-start-preview");

        // Another build type without an application.
        choose("buildsBuildTypeDropdown", "Development");
        QTRY_VERIFY(!find("buildsSshTunnelSettings")->isVisible());
        click(find<QAbstractButton>("buildsStartFormButton"));
        QTRY_COMPARE(dropdownError("buildsApplicationDropdown"),
                     L10n().buildsStartFormApplicationValidator());
        // A bad app version counts only while the advanced panel is open.
        find<TextFormInput>("buildsAppVersionInput")->setText("1.4");
        click(find<QAbstractButton>("buildsStartFormButton"));
        // A missing error cannot be polled for, since such a check would pass at once. The start
        // has to finish first, and only then does an empty error prove that "1.4" was ignored in
        // the closed panel.
        QTRY_VERIFY(!view()->viewModel()->loading());
        QCOMPARE(error("buildsAppVersionInput"), QString());
        find<ExpandablePanel>("buildsAdvancedSettings")->card()->setExpanded(true);
        QTRY_VERIFY(find("buildsAppVersionInput")->isVisible());
        click(find<QAbstractButton>("buildsStartFormButton"));
        QTRY_COMPARE(error("buildsAppVersionInput"), L10n().buildsStartFormAppVersionWrongFormat());
        shot("builds-start-field-errors");
        // The advanced panel stays open, so the bad version would still count in the next start. A
        // valid one leaves the port as the field under test.
        find<TextFormInput>("buildsAppVersionInput")->setText("1.4.0");

        // A tunnel port that is not a number, in the collapsed panel, opens it.
        choose("buildsBuildTypeDropdown", "Configuration");
        QTRY_VERIFY(find("buildsSshTunnelSettings")->isVisible());
        auto* tunnel = find<ExpandablePanel>("buildsSshTunnelSettings");
        QVERIFY(!tunnel->card()->isExpanded());
        find<TextFormInput>("buildsTunnelPortInput")->setText("80x");
        click(find<QAbstractButton>("buildsStartFormButton"));
        QTRY_VERIFY(tunnel->card()->isExpanded());
        QCOMPARE(error("buildsTunnelPortInput"), "\"80x\" is not a valid signed integer");
        // The bad port is reported at its field alone, not in a dialog as well.
        QVERIFY(!modal());
    }

    void startReachesTheBuildAndLeavingItLandsOnTheList()
    {
        chooseFlutterProject();
        find<TextFormInput>("buildsTunnelPortInput")->setText("8080");
        find<TextFormInput>("buildsFlavorInput")->setText("prod");
        click(find<QAbstractButton>("buildsStartFormButton"));
        // The start has to pack the folder and get the service's answer before the screen changes,
        // hence more than the default five seconds of the QTRY macros.
        QTRY_COMPARE_WITH_TIMEOUT(screenName(), QStringLiteral("BuildDetailView"), 10000);
        // The archive is packed inside the project folder and must be gone once the start is over.
        QVERIFY(!QFile::exists(dir.filePath("app/.app.zip")));

        // Kept only to compare addresses later. The screen may be destroyed when it is left, so it
        // must not be dereferenced after that.
        QWidget* detail = screen();
        // Leaving a running build asks first, then stops it (a build still
        // "created" when the detail screen fetched it is left without asking).
        QTRY_VERIFY(find("backButton") && find("backButton")->isVisible());
        click(find<QAbstractButton>("backButton"));
        QTRY_VERIFY_WITH_TIMEOUT(modal() || screenName() == QStringLiteral("BuildsListView"),
                                 10000);
        if (modal())
            answerModal("DefaultModalConfirm");
        // The form's job is done: the list, with the new build on top.
        QTRY_COMPARE_WITH_TIMEOUT(screenName(), QStringLiteral("BuildsListView"), 10000);
        QVERIFY(screen() != detail);
        // The list is the only entry in the stack, so going back cannot return to the used form.
        QCOMPARE(StackRouter::of(screen())->stack(), std::vector<RouteId>{RouteId::buildsList});
    }

    // In a window too short for the whole form, what a start shows under the
    // settings scrolls into view: the progress line with its Cancel, then the
    // service's answer when the start fails without field errors.
    void whatAStartShowsIsInView()
    {
        chooseFlutterProject();
        fixture.app->resize(1280, 700);
        // Sent and awaited before the click, so the failure is already armed when the start posts
        // its build to that path.
        const auto armed =
            QCoro::waitFor(APIRequest::post(QStringLiteral("local-service/fail-next/"),
                                            {{"status", 503}, {"path", "/api/v1/builds/"}}, false));
        QVERIFY(!armed.hasError);
        const auto shownWhole = [](QWidget* widget) {
            return widget->isVisible() &&
                   widget->visibleRegion().boundingRect().size() == widget->size();
        };
        // The progress line shows only while the start runs, so a check made afterwards would come
        // too late. This flag remembers whether it was ever fully in view.
        bool progressSeen = false;
        auto* progress = find("BuildStartProgress");
        // Context object for the connection and the timers. Declared after the locals that the
        // lambdas capture by reference, it is destroyed before them, which drops pending calls
        // before those references dangle.
        QObject watching;
        // The zero timer puts the check off to a later turn of the event loop, after the other
        // slots of the same signal have run and had a chance to scroll.
        connect(view()->viewModel(), &BuildsViewModel::progressChanged, &watching, [&] {
            QTimer::singleShot(0, &watching,
                               [&] { progressSeen = progressSeen || shownWhole(progress); });
        });

        click(find<QAbstractButton>("buildsStartFormButton"));
        auto* detail = find<QLabel>("buildsDetail");
        QTRY_VERIFY_WITH_TIMEOUT(detail->isVisible(), 10000);
        QTRY_VERIFY(shownWhole(detail));
        QVERIFY(progressSeen);
        fixture.app->resize(1280, 1400);
    }

    // A field error in an open panel sits under its input, inside the panel,
    // and after the refused start it is in view and its input has the focus.
    void aPanelErrorSitsUnderItsInputInView()
    {
        chooseFlutterProject();
        find<ExpandablePanel>("buildsAdvancedSettings")->card()->setExpanded(true);
        QTRY_VERIFY(find("buildsBuildNumberInput")->isVisible());
        fixture.app->resize(1280, 700);
        // Starting from the top means that the final position results from the refused start and
        // not from earlier scrolling.
        scrollArea()->verticalScrollBar()->setValue(0);
        auto* number = find<TextFormInput>("buildsBuildNumberInput");
        QVERIFY(number->isVisible());
        number->setText("12a");
        click(find<QAbstractButton>("buildsStartFormButton"));
        QTRY_COMPARE(number->errorMessage(),
                     QStringLiteral("\"12a\" is not a valid signed integer"));
        QTRY_COMPARE(fixture.app->focusWidget(), number->lineEdit());
        auto* message = number->findChild<QLabel*>("TextFormInputError");
        QTRY_VERIFY(shownWhole(message));
        // QRect::bottom() is top plus height minus one. A field at 0 with height 40 has its bottom
        // at 39, so a message laid out right below starts at 40 and passes.
        const QRect field = number->findChild<QWidget*>("TextFormInputField")->geometry();
        QVERIFY(message->geometry().top() >= field.bottom());
        shot("builds-start-panel-error");
        number->setText("12");
        fixture.app->resize(1280, 1400);
    }

    // A start the service refuses for the folder, begun with the page scrolled
    // to its end: the folder input at the top comes into view with the focus.
    void aRefusedStartShowsItsFirstErrorWithTheFocus()
    {
        fixture.app->resize(1280, 700);
        pickFolder(foreignFolder());
        // Confirming forces the folder past the form's own check, which leaves the refusal to the
        // service.
        answerModal("DefaultModalConfirm");
        QTRY_COMPARE(view()->viewModel()->folderPath(), dir.filePath("notes"));
        find<TextFormInput>("buildsTargetInput")->setText("readme.txt");
        // Delivers pending layout requests now. Otherwise the scroll bar could still hold the
        // maximum from before the form grew, and the page would stop short of its end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scrollArea()->verticalScrollBar()->setValue(scrollArea()->verticalScrollBar()->maximum());
        auto* folder = find<TextFormInput>("buildsFolderInput");
        // Proves that the input starts out of view; without this, the check after the start could
        // pass with no scrolling at all.
        QTRY_VERIFY(!shownWhole(folder));

        click(find<QAbstractButton>("buildsStartFormButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!view()->viewModel()->loading(), 10000);
        // Collected only for the failure message: if the folder has no error, the output names the
        // inputs that do.
        QStringList shown;
        for (TextFormInput* input : screen()->findChildren<TextFormInput*>()) {
            if (input->errorMessage())
                shown << input->objectName() + ": " + *input->errorMessage();
        }
        QVERIFY2(folder->errorMessage().has_value(), qPrintable(shown.join("; ")));
        QVERIFY(folder->errorMessage()->contains("pubspec.yaml is missing"));
        QTRY_VERIFY(shownWhole(folder));
        // The focus sits on a child of the input, not on the input widget itself, hence the
        // ancestor check.
        QVERIFY(folder->isAncestorOf(fixture.app->focusWidget()));
        shot("builds-start-refused-folder");
        fixture.app->resize(1280, 1400);
    }

    // A named pipe is listed as left out with its reason; a start cancelled
    // while packing says so in the progress line until the next start.
    void leftOutEntriesAndACancelledStart()
    {
        const QString folder = dir.filePath("media");
        writeTestFile(folder + "/pubspec.yaml", "name: media\nversion: 1.0.0+1\n");
        writeTestFile(folder + "/lib/main.dart", "void main() {}\n");
        // 48 MiB of random bytes hardly compress, which keeps packing busy long enough for Cancel
        // to be clicked. The fixed seed gives the same content on each run.
        QByteArray noise(48 * 1024 * 1024, Qt::Uninitialized);
        // fillRange() counts 32-bit words, so the byte size is divided by 4, giving 12582912
        // words. The size must remain a multiple of 4, or the last bytes stay uninitialised.
        QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        writeTestFile(folder + "/assets/recording.bin", noise);
        // mkfifo() fails if the path already exists, so this folder must not be shared with
        // another case. Opening a pipe that has no writer would normally block a reader.
        QVERIFY(::mkfifo(QFile::encodeName(folder + "/lib/pipe").constData(), 0644) == 0);
        pickFolder(folder);
        QTRY_COMPARE(view()->viewModel()->folderPath(), folder);
        auto* skipped = find<QLabel>("buildsStartPreviewSkipped");
        QTRY_VERIFY(skipped->isVisible());
        QCOMPARE(skipped->text(), L10n().buildsStartPreviewSkipped() + ": lib/pipe (" +
                                      L10n().buildsStartPreviewSkippedNamedPipe() + ")");

        find<TextFormInput>("buildsTargetInput")->setText("lib/main.dart");
        auto* progressText = find<QLabel>("buildsStartProgressText");
        auto* cancel = find<QAbstractButton>("buildsStartCancelButton");
        click(find<QAbstractButton>("buildsStartFormButton"));
        QTRY_VERIFY(cancel->isVisible());
        click(cancel);
        QTRY_COMPARE(progressText->text(), L10n().buildsStartCancelled());
        QVERIFY(progressText->isVisible());
        QVERIFY(!cancel->isVisible());
        QVERIFY(!find("buildsStartProgressBar")->isVisible());
        // A cancelled start must not leave a partial archive in the project either.
        QVERIFY(!QFile::exists(folder + "/.app.zip"));
        shot("builds-start-cancelled");
    }

    // New options reach the drop-downs in place: the same drop-downs keep
    // their selection, their text and the keyboard focus.
    void theDropdownsTakeNewOptionsInPlace()
    {
        chooseFlutterProject();
        BuildsViewModel* form = view()->viewModel();
        // A QPointer becomes null when its widget is destroyed. The comparisons below therefore
        // prove that the same drop-down survived, not that a new one was built at the same
        // address.
        QPointer<DropdownMenuLabelVertical> application =
            find<DropdownMenuLabelVertical>("buildsApplicationDropdown");
        QPointer<DropdownMenuLabelVertical> flutter =
            find<DropdownMenuLabelVertical>("buildsFlutterVersionDropdown");
        auto* sourceLine = flutter->findChild<QLabel*>("DropdownInformationText");
        QVERIFY(sourceLine->isVisible());
        // The second option, so the list needs at least two versions. The information line under
        // the drop-down shows until one is chosen.
        const QString version = form->flutterVersionOptions->labelAt(1);
        choose("buildsFlutterVersionDropdown", version);
        QVERIFY(!sourceLine->isVisible());
        const QString chosen = form->applicationOptions->labelAt(0);
        choose("buildsApplicationDropdown", chosen);
        QVERIFY(form->selectedApplication());
        auto* edit = application->findChild<QLineEdit*>("DropdownEdit");
        edit->setFocus(Qt::TabFocusReason);
        QCOMPARE(fixture.app->focusWidget(), edit);

        const int before = form->applicationOptions->rowCount();
        auto& accounts = locator().get<SharedProviders>()->get<AppleProvider>();
        QVERIFY(accounts.hasDeveloperAccounts());
        // Created through the service call directly, so the form learns of the new application
        // only from the refresh that follows.
        QVERIFY(!QCoro::waitFor(
                     ApplicationServices::createApplication(
                         "com.quorix.later", accounts.developerAccounts()->first().key, "Later"))
                     .hasError);
        locator().get<SharedProviders>()->get<ApplicationsProvider>().refreshApplications();
        QTRY_COMPARE(form->applicationOptions->rowCount(), before + 1);
        QCOMPARE(find<DropdownMenuLabelVertical>("buildsApplicationDropdown"), application.data());
        QVERIFY(application->isEnabled());
        // The new entry may move the others, so the selection is checked by text, by key and by
        // the menu's current row instead of by a fixed row number.
        QCOMPARE(edit->text(), chosen);
        QCOMPARE(application->selectedValue(), QVariant(form->selectedApplication()->key));
        QCOMPARE(fixture.app->focusWidget(), edit);
        application->openMenu();
        QCOMPARE(application->menu()->currentIndex().data().toString(), chosen);
        application->closeMenu();

        // The versions fetched again: none for a moment, then the list.
        form->fetchFlutterVersions();
        // Checked without polling: the drop-down is disabled before fetchFlutterVersions()
        // returns, and the list can come back only once the event loop runs.
        QVERIFY(!flutter->isEnabled());
        QTRY_VERIFY(flutter->isEnabled());
        QCOMPARE(find<DropdownMenuLabelVertical>("buildsFlutterVersionDropdown"), flutter.data());
        QCOMPARE(flutter->findChild<QLineEdit*>("DropdownEdit")->text(), version);
        // A version's value is its label, whereas an application's value is its key.
        QCOMPARE(flutter->selectedValue(), QVariant(version));
        QCOMPARE(form->selectedFlutterVersion(), version);
    }
};

// Supplies main() with the application object. The moc include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestBuildsStartScreen)
#include "tst_builds_start_screen.moc"
