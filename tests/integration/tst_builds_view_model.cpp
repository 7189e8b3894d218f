/*
 * Plays the start-build form against a local service: a test chooses a project folder, fills the
 * text fields, calls start() and checks the builds opened, the errors at the fields, the messages
 * and the requests the service logged. The screen is replaced by hooks and a fake file dialog that
 * answer at once and record what they were asked. init() makes a new form before each test and
 * data row, while the service, the signed-in user and the builds already started stay. Order
 * therefore matters, and the test that stops the service has to remain last.
 */
#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "apple_development/services/application_services.h"
#include "builds/models/project_folders.h"
#include "builds/services/build_services.h"
#include "builds/view_models/builds_view_model.h"
#include "commons/forms/text_editing_controller.h"
#include "fake_platform.h"
#include "l10n/l10n.h"
#include "local_service_process.h"
#include "locator.h"
#include "service_sign_in.h"
#include "shared_providers.h"
#include "test_files.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// The start-build form's state against the local service: what a start
// checks, asks, sends and leaves behind.
class TestBuildsViewModel : public QObject {
    Q_OBJECT
private:
    // Holds the projects and the service's request log; as the first member it is destroyed after
    // the service.
    QTemporaryDir dir_;
    LocalServiceProcess service_;
    FakePlatform platform_;
    std::unique_ptr<SharedProviders> providers_;
    std::unique_ptr<BuildsViewModel> model_;
    // What openBuildDetail was called with since the last newForm(): one entry for a start that
    // succeeded, none for one that was refused, failed or was cancelled.
    QList<std::pair<Build, std::optional<TunnelInformation>>> opened_;
    QStringList messages_;
    int buildNumberQuestions_ = 0;
    // Never set back, not even by newForm(), so that makeProject gives each project a new number.
    int projects_ = 0;

    ApplicationsProvider& applications() { return providers_->get<ApplicationsProvider>(); }

    // A fresh small Flutter-like project folder; `pubspec` empty leaves it out.
    QString makeProject(const QByteArray& pubspec = "name: app\nversion: 1.0.0+1\n")
    {
        // Gives project1, project2 and so on.
        const QString folder = dir_.filePath(QStringLiteral("project%1").arg(++projects_));
        if (!pubspec.isEmpty())
            writeTestFile(folder + "/pubspec.yaml", pubspec);
        writeTestFile(folder + "/lib/main.dart", QByteArray("void main() {}\n").repeated(50));
        // Lies under build/, which the packing rules leave out. folderFillsTheForm expects it
        // among the excluded folders and not in the file count.
        writeTestFile(folder + "/build/ios/big.o", QByteArray(4096, 'x'));
        return folder;
    }

    // A form over a fresh model whose screen hooks record what they are asked.
    void newForm()
    {
        // Also called in the middle of a test, to open a second form on the same service. The
        // records are emptied with it, so later counts start from zero.
        model_ = std::make_unique<BuildsViewModel>(applications());
        opened_.clear();
        messages_.clear();
        buildNumberQuestions_ = 0;
        model_->openBuildDetail = [this](const Build& build,
                                         std::optional<TunnelInformation> tunnel) {
            opened_.append({build, tunnel});
        };
        // Counts the question and answers no, as a user who cancels would. A start that asks
        // therefore ends there.
        model_->confirmBuildNumber = [this](qint64, int) -> QCoro::Task<bool> {
            ++buildNumberQuestions_;
            co_return false;
        };
        // The versions arrive from the service after the model is made. Choosing a folder
        // preselects one of them, so the tests begin only once they are there.
        QTRY_VERIFY(model_->flutterVersions().has_value());
    }

    // Chooses the folder through the folder dialog; `force` answers the
    // question asked for a folder without pubspec.yaml.
    void choose(const QString& folder, bool force = false)
    {
        // Queued before openFolder runs, because the fake dialog takes its answer from this queue.
        platform_.fileDialogs->nextChoices.enqueue(folder);
        // The captured answer lives in the lambda and not in the coroutine it starts. The lambda
        // is a temporary of this statement, so it lasts until waitFor returns.
        QCoro::waitFor(
            model_->openFolder([force](QString) -> QCoro::Task<bool> { co_return force; }));
    }

    void start()
    {
        // Returns when the start has ended, however it ended. The event loop runs meanwhile, so
        // signals and timers still fire; the cancel test steps in that way.
        QCoro::waitFor(model_->startBuild([this](QString message) { messages_.append(message); }));
    }

    // The form's text for an application, "name (key)". Setting it in applicationField selects
    // that application, as savedSettingsReadBack checks. The list must be loaded and have an entry
    // at the index.
    QString applicationText(int index)
    {
        const Application& application = applications().applications()->at(index);
        return application.name + " (" + application.key + ")";
    }

    // The builds path serves the list as well as the start, so call this directly before start(),
    // with no list request in between.
    void failNextStart(int status)
    {
        const auto armed = QCoro::waitFor(
            APIRequest::post(QStringLiteral("local-service/fail-next/"),
                             QJsonObject{{"status", status}, {"path", "/api/v1/builds/"}}, false));
        QVERIFY(!armed.hasError);
    }

    // Counts the starts logged since the service came up, so tests compare a count taken before
    // start() with one taken after it. Reading the list uses the same path but another method and
    // is not counted. Each comparison adds 0 or 1, and a log that cannot be opened counts as 0.
    int startRequests() const
    {
        QFile log(dir_.filePath("requests.log"));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        int count = 0;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QJsonObject request = QJsonDocument::fromJson(line).object();
            count += request["method"] == "POST" && request["path"] == "/api/v1/builds/";
        }
        return count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(
            service_.start({"--seed", "demo", "--log-requests", dir_.filePath("requests.log")}));
        qputenv("QUORIX_BASE_URL", service_.baseUrl().toString().toUtf8());
        platform_.install();
        providers_ = std::make_unique<SharedProviders>([] {});
        QVERIFY(signInAtService(providers_->userProvider()));
        // Many tests take an application by its index without checking, so the list has to be
        // there before the first of them.
        QTRY_VERIFY(applications().hasApplications());
    }

    void init() { newForm(); }

    void folderFillsTheForm()
    {
        const QString folder = makeProject("name: app\nversion: 2.0.1+17\n");
        // Both files give a version and a build number, and pubspec.yaml wins: 2.0.1 and 17
        // instead of 1.2 and 3. Build type, mode and flavor come from ".quorix".
        writeTestFile(
            folder + "/.quorix",
            "build-type=ad-hoc\nmode=profile\napp-version=1.2\nbuild-number=3\nflavor=prod\n");
        choose(folder);
        QCOMPARE(model_->folderPath(), folder);
        QCOMPARE(model_->folderField->text(), folder);
        QCOMPARE(model_->selectedBuildType(), "ad-hoc");
        QCOMPARE(model_->buildTypeField->text(), "Ad-hoc");
        QCOMPARE(model_->selectedMode(), "profile");
        QCOMPARE(model_->flavorField->text(), "prod");
        QCOMPARE(model_->appVersionField->text(), "2.0.1");
        QCOMPARE(model_->buildNumberField->text(), "17");
        QCOMPARE(model_->targetField->text(), "lib/main.dart");
        // Neither file names a Flutter version, so the first one offered is taken and its source
        // is reported as such.
        QCOMPARE(model_->selectedFlutterVersion(), model_->flutterVersions()->first());
        QCOMPARE(model_->flutterVersionSource(), FlutterVersionSource::lastAvailableVersion);
        QVERIFY(!model_->isPicking());

        // The preview follows the packer's rules.
        QTRY_VERIFY(model_->preview().has_value());
        QCOMPARE(model_->preview()->fileCount, 3); // pubspec.yaml, .quorix, lib/main.dart
        QCOMPARE(model_->preview()->excluded, QStringList{"build/"});
        // The largest file comes first: lib/main.dart has 750 bytes (50 times 15), far more than
        // either settings file.
        QCOMPARE(model_->preview()->largest.first().first, "lib/main.dart");
    }

    // What a start will upload: the ".quorix" it is about to write counts,
    // and a folder whose content changes is listed again.
    void thePreviewStaysTrue()
    {
        const QString folder = makeProject();
        choose(folder);
        QTRY_VERIFY(model_->preview().has_value());
        // A copy, because the model replaces its preview when it lists the folder again.
        const ProjectPreview listed = *model_->preview();
        QVERIFY(!listed.quorixFileBytes);
        QCOMPARE(model_->uploadPreview()->fileCount, listed.fileCount);

        model_->setDotQuorix(true);
        // With the option on, the upload counts one file more than the folder has now, since
        // ".quorix" is written only by the start. The folder's own preview is not asked for here.
        const std::optional<ProjectPreview> upload = model_->uploadPreview();
        QCOMPARE(upload->fileCount, listed.fileCount + 1);
        QVERIFY(upload->totalBytes > listed.totalBytes);
        QVERIFY(upload->quorixFileBytes && *upload->quorixFileBytes > 0);
        // Switched off again before any start, so ".quorix" was never written and the count below
        // grows by the new file alone.
        model_->setDotQuorix(false);

        writeTestFile(folder + "/assets/big.bin", QByteArray(100000, 'b'));
        // Nothing tells the model about the new file. It has to notice the change by itself, hence
        // the longer wait.
        QTRY_VERIFY_WITH_TIMEOUT(
            model_->preview() && model_->preview()->fileCount == listed.fileCount + 1, 5000);
        QCOMPARE(model_->preview()->largest.first().first, QStringLiteral("assets/big.bin"));
    }

    void folderWithoutPubspecNeedsConsent()
    {
        // An empty text makes makeProject leave pubspec.yaml out.
        const QString folder = makeProject({});
        choose(folder, false);
        // A refused folder leaves the form without one and ends the picking, so the same folder
        // can be chosen again.
        QVERIFY(!model_->folderPath());
        QVERIFY(!model_->isPicking());
        choose(folder, true);
        QCOMPARE(model_->folderPath(), folder);
    }

    void targetIsAFileInsideTheFolder()
    {
        const QString folder = makeProject();
        writeTestFile(folder + "/lib/other.dart", "void main() {}\n");
        // A sibling whose path begins with the folder's own path, such as project4 and project42.
        // Comparing the bare beginnings of the paths would wrongly take it for a file inside.
        writeTestFile(folder + "2/lib/main.dart", "void main() {}\n");
        choose(folder);
        // The acceptable file comes first. The two outside the folder must then leave the target
        // as it is, which the check after the loop shows.
        for (const QString& picked :
             {folder + "/lib/other.dart", folder + "2/lib/main.dart", dir_.filePath("x.dart")}) {
            platform_.fileDialogs->nextChoices.enqueue(picked);
            QCoro::waitFor(model_->pickTargetFile());
            QVERIFY(!model_->isPicking());
        }
        QCOMPARE(model_->targetField->text(), "lib/other.dart");
        // The dialog for the target opens in the chosen project folder.
        QCOMPARE(platform_.fileDialogs->startFolders.last(), folder);
    }

    void savedSettingsReadBack()
    {
        const QString folder = makeProject();
        choose(folder);
        model_->applicationField->setText(applicationText(0));
        model_->modeField->setText("Debug");
        model_->tunnelPortField->setText("8080");
        // Makes the start write the form's settings to ".quorix" in the project, where the second
        // form finds them.
        model_->setDotQuorix(true);
        model_->cancelStart(); // nothing runs: no effect
        start();
        QCOMPARE(opened_.size(), 1);

        // The new form shares only the project folder with the first, so what it shows after
        // choosing it was read from ".quorix". The Flutter version was not typed in the first form
        // and was saved all the same.
        newForm();
        choose(folder);
        QCOMPARE(model_->selectedApplication()->key, applications().applications()->at(0).key);
        QCOMPARE(model_->selectedMode(), "debug");
        QCOMPARE(model_->tunnelPortField->text(), "8080");
        QCOMPARE(model_->flutterVersionSource(), FlutterVersionSource::quorixFile);
    }

    void refusedBeforeSending_data()
    {
        // Each row spoils one input and leaves the others acceptable. The last column is the
        // message that must then appear at one of the fields.
        QTest::addColumn<QString>("buildType");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("flutterVersion");
        QTest::addColumn<QString>("tunnelPort");
        QTest::addColumn<QString>("tunnelHost");
        QTest::addColumn<QString>("expected");

        const L10n l;
        QTest::newRow("no application") << "Development"
                                        << "Release"
                                        << ""
                                        << ""
                                        << "localhost" << l.buildsStartFormApplicationValidator();
        QTest::newRow("unknown build type") << "Nightly"
                                            << "Release"
                                            << ""
                                            << ""
                                            << "localhost" << l.buildsStartFormBuildTypeValidator();
        QTest::newRow("mode typed wrong") << "Configuration"
                                          << "Fast"
                                          << ""
                                          << ""
                                          << "localhost" << l.buildsStartFormModeValidator();
        QTest::newRow("flutter version not offered")
            << "Configuration"
            << "Release"
            << "0.0.1"
            << ""
            << "localhost" << l.buildsStartFormFlutterVersionValidator();
        QTest::newRow("tunnel without host") << "Configuration"
                                             << "Release"
                                             << ""
                                             << "8080"
                                             << "" << l.buildsStartFormTunnelHostValidator();
        // The message repeats the typed text, so the user sees which input was not understood.
        QTest::newRow("tunnel port not a number") << "Configuration"
                                                  << "Release"
                                                  << ""
                                                  << "80x"
                                                  << "localhost"
                                                  << "\"80x\" is not a valid signed integer";
    }
    void refusedBeforeSending()
    {
        QFETCH(QString, buildType);
        QFETCH(QString, mode);
        QFETCH(QString, flutterVersion);
        QFETCH(QString, tunnelPort);
        QFETCH(QString, tunnelHost);
        QFETCH(QString, expected);
        choose(makeProject());
        model_->buildTypeField->setText(buildType);
        model_->modeField->setText(mode);
        // An empty column leaves the version that came with the folder; setting it would clear the
        // field.
        if (!flutterVersion.isEmpty())
            model_->flutterVersionField->setText(flutterVersion);
        model_->tunnelPortField->setText(tunnelPort);
        model_->tunnelHostField->setText(tunnelHost);
        QSignalSpy panelNeeded(model_.get(), &BuildsViewModel::tunnelSettingsNeeded);
        const int sent = startRequests();
        start();

        const BuildErrors& errors = *model_->fieldErrors();
        // The messages of all fields are gathered in one list, so a row need not say which field
        // it concerns. A failure prints them joined by a bar.
        const QStringList shown{errors.application.value_or(""), errors.buildType.value_or(""),
                                errors.mode.value_or(""),        errors.flutterVersion.value_or(""),
                                errors.tunnelHost.value_or(""),  errors.tunnelPort.value_or("")};
        QVERIFY2(shown.contains(expected), qPrintable(shown.join('|')));
        // The screen is asked to show its tunnel settings exactly once when the port has an error,
        // and not at all otherwise.
        QCOMPARE(panelNeeded.size(), errors.tunnelPort ? 1 : 0);
        QVERIFY(opened_.isEmpty());
        QVERIFY(!model_->loading());
        // The refusal comes from the form itself: the service has logged no further start.
        QCOMPARE(startRequests(), sent);
    }

    // The advanced settings are checked for their format only while their
    // panel is open: closed, their values go to the service as they are.
    void advancedSettingsFormats_data()
    {
        QTest::addColumn<QString>("minimalIosVersion");
        QTest::addColumn<QString>("appVersion");
        QTest::addColumn<QString>("buildNumber");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");

        const L10n l;
        QTest::newRow("iOS version of three numbers")
            << "11.0.1"
            << ""
            << ""
            << "lib/main.dart" << l.buildsStartFormMinimalIOSVersionWrongFormat();
        QTest::newRow("app version of two numbers")
            << ""
            << "1.4"
            << ""
            << "lib/main.dart" << l.buildsStartFormAppVersionWrongFormat();
        QTest::newRow("build number not a number") << ""
                                                   << ""
                                                   << "12a"
                                                   << "lib/main.dart"
                                                   << "\"12a\" is not a valid signed integer";
        QTest::newRow("no target") << ""
                                   << ""
                                   << ""
                                   << "" << l.buildsStartFormTargetValidator();
    }
    void advancedSettingsFormats()
    {
        QFETCH(QString, minimalIosVersion);
        QFETCH(QString, appVersion);
        QFETCH(QString, buildNumber);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        choose(makeProject());
        model_->minimalIosVersionField->setText(minimalIosVersion);
        model_->appVersionField->setText(appVersion);
        model_->buildNumberField->setText(buildNumber);
        model_->targetField->setText(target);
        // The formats are checked only while this panel is open; the second half of the test
        // closes it and starts with the same values.
        model_->showAdvancedSettings(true);
        const int sent = startRequests();
        start();

        QVERIFY(model_->fieldErrors());
        const BuildErrors& errors = *model_->fieldErrors();
        const QStringList shown{errors.minSdk.value_or(""), errors.appVersion.value_or(""),
                                errors.buildNumber.value_or(""), errors.target.value_or("")};
        // The texts are joined without a separator and compared whole, so a second error in any of
        // these four fields would fail the row too.
        QCOMPARE(shown.join("").trimmed(), expected);
        QCOMPARE(startRequests(), sent);

        model_->showAdvancedSettings(false);
        // The count shows that the request went out. Whether the service accepted the values is
        // not asked here.
        start();
        QCOMPARE(startRequests(), sent + 1);
    }

    void withoutFolderOnlyTheFolderIsAsked()
    {
        start();
        QCOMPARE(model_->fieldErrors()->folder, L10n().buildsStartFormFolderValidator());
        QVERIFY(!model_->fieldErrors()->application); // a configuration build needs none
    }

    void configurationWithoutApplicationStarts_data()
    {
        // An empty remote port becomes no value in the tunnel information, which is not the same
        // as port 0. The host is never typed, so "localhost" is the form's own default.
        QTest::addColumn<QString>("tunnelPort");
        QTest::addColumn<QString>("remotePort");
        QTest::addColumn<std::optional<TunnelInformation>>("expected");
        QTest::newRow("no tunnel") << ""
                                   << "" << std::optional<TunnelInformation>();
        QTest::newRow("tunnel, any remote port")
            << "8080"
            << "" << std::optional(TunnelInformation{8080, "localhost", std::nullopt});
        QTest::newRow("tunnel and remote port")
            << "8080"
            << "9000" << std::optional(TunnelInformation{8080, "localhost", 9000});
    }
    void configurationWithoutApplicationStarts()
    {
        QFETCH(QString, tunnelPort);
        QFETCH(QString, remotePort);
        QFETCH(std::optional<TunnelInformation>, expected);
        const QString folder = makeProject();
        choose(folder);
        model_->tunnelPortField->setText(tunnelPort);
        model_->tunnelRemotePortField->setText(remotePort);
        // Progress is gone again once the start has ended, so the spy is what shows that it was
        // reported in between.
        QSignalSpy progress(model_.get(), &BuildsViewModel::progressChanged);
        start();

        QVERIFY2(
            opened_.size() == 1,
            qPrintable(model_->fieldErrors() ? model_->fieldErrors()->detail.value_or("") : ""));
        const Build& build = opened_.first().first;
        // The service answers a new start with "created", as tst_build_start checks, yet the
        // detail screen is opened with the build in progress.
        QCOMPARE(build.statusCode, "in_progress");
        QCOMPARE(build.projectFolder, folder);
        QCOMPARE(build.buildType, "configuration");
        QCOMPARE(opened_.first().second, expected);
        // The archive is packed inside the project folder and must be gone after the upload, or it
        // would be left among the user's files.
        QVERIFY(!QFile::exists(folder + "/.app.zip"));
        QVERIFY(!model_->loading());
        QVERIFY(!model_->progress());
        QVERIFY(!progress.isEmpty());
    }

    void publicationAsksAboutAnOldBuildNumber_data()
    {
        QTest::addColumn<QString>("buildNumber");
        QTest::addColumn<bool>("asked");
        // The highest number at the service is 12 when this row runs. An equal number is asked
        // about, 13 is not, and an empty one leaves nothing to compare.
        QTest::newRow("same as the highest") << "12" << true;
        QTest::newRow("above the highest") << "13" << false;
        QTest::newRow("empty") << "" << false;
    }
    void publicationAsksAboutAnOldBuildNumber()
    {
        QFETCH(QString, buildNumber);
        QFETCH(bool, asked);
        const Application& application = applications().applications()->at(1);
        static bool seeded = false;
        // init() runs for each row, but the build with number 12 is needed once. The static flag
        // lets whichever row runs first create it, even a row run alone.
        if (!seeded) {
            // A first publication build with number 12; nothing higher exists yet.
            choose(makeProject("name: app\nversion: 1.0.0+12\n"));
            model_->applicationField->setText(applicationText(1));
            model_->buildTypeField->setText("Publication");
            start();
            QCOMPARE(buildNumberQuestions_, 0);
            QCOMPARE(opened_.size(), 1);
            seeded = true;
            // Empties opened_ and the question count, so the row's own checks do not include the
            // first build.
            newForm();
        }
        QCOMPARE(model_->applications()->at(1).key, application.key);
        const QString folder = makeProject();
        choose(folder);
        model_->applicationField->setText(applicationText(1));
        model_->buildTypeField->setText("Publication");
        // The folder filled in 1 from its pubspec.yaml. The row's value replaces it, and an empty
        // value clears the field.
        model_->buildNumberField->setText(buildNumber);
        start();
        QCOMPARE(buildNumberQuestions_, asked ? 1 : 0);
        // The question is answered "Cancel": nothing is packed or sent.
        QCOMPARE(opened_.size(), asked ? 0 : 1);
        QVERIFY(!QFile::exists(folder + "/.app.zip"));
    }

    void buildNumberLookupFailureStopsTheStart()
    {
        choose(makeProject());
        model_->applicationField->setText(applicationText(0));
        model_->buildTypeField->setText("Publication");
        // A publication looks up the application's highest build number before anything is packed.
        // The refusal is armed for that path, so its key has to belong to the application chosen
        // above, the first in the list.
        const auto armed = QCoro::waitFor(APIRequest::post(
            QStringLiteral("local-service/fail-next/"),
            QJsonObject{{"status", 500},
                        {"path", "/api/v1/applications/" +
                                     applications().applications()->at(0).key + "/buildnumber"}},
            false));
        QVERIFY(!armed.hasError);
        // Emptied so that the one notification expected below belongs to this start.
        platform_.notifications->shown.clear();
        start();
        QVERIFY(opened_.isEmpty());
        QCOMPARE(platform_.notifications->shown.size(), 1);
        QCOMPARE(platform_.notifications->shown.first().message,
                 L10n().buildsStartWarningBuildNumberError());
    }

    void refusalShowsFieldErrors()
    {
        const QString folder = makeProject({});
        // The user's consent gets the folder past the form only. The service still refuses an
        // archive without pubspec.yaml, and its answer is shown at the folder field.
        choose(folder, true);
        start();
        QVERIFY(opened_.isEmpty());
        QVERIFY(
            model_->fieldErrors()->folder.has_value()); // no pubspec.yaml at the top of the archive
        QVERIFY(!model_->fieldErrors()->detail);
        QVERIFY(!QFile::exists(folder + "/.app.zip"));
    }

    void failureWithoutFieldErrorsShowsADetail()
    {
        const QString folder = makeProject();
        choose(folder);
        // A status of 500 comes without errors for single fields, so the form has to show a
        // general detail instead of ending silently.
        failNextStart(500);
        start();
        QVERIFY(opened_.isEmpty());
        const auto detail = model_->fieldErrors()->detail;
        QVERIFY(detail && !detail->isEmpty());
        QVERIFY(!QFile::exists(folder + "/.app.zip"));
    }

    void cancelStopsEitherPhase_data()
    {
        // The phase is kept as an int, so that the enum needs no registration as a data column
        // type.
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("closeScreen");
        QTest::newRow("packing") << int(StartProgress::Phase::packing) << false;
        QTest::newRow("uploading") << int(StartProgress::Phase::uploading) << false;
        QTest::newRow("screen closed while uploading")
            << int(StartProgress::Phase::uploading) << true;
    }
    void cancelStopsEitherPhase()
    {
        QFETCH(int, phase);
        QFETCH(bool, closeScreen);
        const QString folder = makeProject();
        // 24 MiB of random bytes hardly compress, so both packing and uploading last long enough
        // to be interrupted. The fixed seed gives the same bytes in every run; the generator fills
        // 32-bit words, hence the size divided by 4.
        QByteArray noise(24 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        writeTestFile(folder + "/assets/noise.bin", noise);
        choose(folder);
        connect(model_.get(), &BuildsViewModel::progressChanged, this, [this, phase, closeScreen] {
            // The pointer is already null while reset() destroys the model, so a signal sent
            // during or after that must not reach through it.
            if (!model_)
                return;
            const auto& progress = model_->progress();
            // Waits for the row's phase, and for an upload until the first bytes have gone out, so
            // that the cancel meets a request already under way.
            if (!progress || int(progress->phase) != phase ||
                (progress->phase == StartProgress::Phase::uploading && progress->bytesDone == 0))
                return;
            // This code runs inside a signal of the model. Destroying the model here would pull it
            // away under its own emission, so closing waits for the next turn of the event loop.
            // cancelStart() can be called directly.
            if (closeScreen)
                QTimer::singleShot(0, this, [this] { model_.reset(); });
            else
                model_->cancelStart();
        });
        const int sent = startRequests();
        start();
        QVERIFY(opened_.isEmpty());
        QVERIFY(messages_.isEmpty());
        QVERIFY(!QFile::exists(folder + "/.app.zip"));
        // Also shows that the closing really happened: in that row the model is gone, in the
        // others it is still there.
        QCOMPARE(!model_, closeScreen);
        if (closeScreen)
            return;
        QVERIFY(!model_->fieldErrors());
        QVERIFY(!model_->loading());
        QVERIFY(model_->startCancelled());
        // Stopped while packing, the start must not have reached the service. After a cancelled
        // upload the log may hold the request, so it is not counted.
        if (phase == int(StartProgress::Phase::packing))
            QCOMPARE(startRequests(), sent);
    }

    // Applications change elsewhere: the form fetches the list when it opens,
    // and a start refused for an application the service no longer has
    // fetches it again, clears the choice and says so.
    void startForAnApplicationGoneElsewhere()
    {
        AppleProvider& accounts = providers_->get<AppleProvider>();
        // The new application needs a developer account's key, so the accounts have to be loaded
        // first.
        QTRY_VERIFY(accounts.hasDeveloperAccounts());
        const QString bundleId = QStringLiteral("com.quorix.vanishing");
        QVERIFY(
            !QCoro::waitFor(ApplicationServices::createApplication(
                                bundleId, accounts.developerAccounts()->first().key, "Vanishing"))
                 .hasError);
        // Looks the application up by its bundle id in the list the form uses. It gives nothing
        // when the application is not listed or there is no list at the moment.
        const auto created = [this, &bundleId]() -> std::optional<Application> {
            for (const Application& application :
                 applications().applications().value_or(QList<Application>{}))
                if (application.bundleId == bundleId)
                    return application;
            return std::nullopt;
        };
        // The application was created directly at the service, past the provider. Opening a form
        // fetches the list again and brings it in.
        newForm();
        QTRY_VERIFY(created());
        // A copy, because the key is still needed after the application has left the list.
        const Application application = *created();
        choose(makeProject());
        model_->selectBuildType("ad-hoc");
        model_->applicationField->setText(application.name + " (" + application.key + ")");
        QCOMPARE(model_->selectedApplication()->key, application.key);
        // Deleted past the provider as well, so the form still offers the application and learns
        // from the refused start that it is gone.
        QVERIFY(!QCoro::waitFor(ApplicationServices::applicationDelete(application.key)).hasError);
        start();
        QVERIFY(opened_.isEmpty());
        QCOMPARE(model_->fieldErrors()->application, L10n().buildsStartApplicationGone());
        QVERIFY(!model_->selectedApplication());
        QVERIFY(model_->applicationField->text().isEmpty());
        QVERIFY(!created());
        // The list was replaced by the new fetch and not merely dropped.
        QVERIFY(applications().hasApplications());
    }

    // A finished build as the list holds it, to start again.
    static Build finished(const QString& buildType)
    {
        Build build;
        // Spaces become hyphens, so "ad hoc" gives "again-ad-hoc". The key depends on the type
        // alone: once a folder is remembered for it, as startAgainTakesTheRememberedFolder does,
        // later tests with that type find the folder. startAgainFillsTheForm expects none and must
        // run before.
        build.key = QStringLiteral("again-") + QString(buildType).replace(' ', '-');
        build.buildType = buildType;
        build.statusCode = QStringLiteral("failed");
        // A configuration build has no application, and the form is expected to select none for
        // it.
        if (buildType != "configuration") {
            build.application = QStringLiteral("Quorix Demo");
            build.applicationKey = QStringLiteral("demo-app");
        }
        build.flutterVersion = QStringLiteral("3.22.3");
        build.mode = QStringLiteral("profile");
        build.target = QStringLiteral("lib/main_beta.dart");
        build.flavor = QStringLiteral("beta");
        build.minSdk = QStringLiteral("13.0");
        build.appVersion = QStringLiteral("1.4.0");
        build.buildNumber = 12;
        return build;
    }

    // A new form that starts again from `build` before its lists are loaded.
    void newFormStartingAgain(const Build& build)
    {
        // Sets none of the hooks that newForm() sets and leaves the records as they are. The
        // build's settings are given before the Flutter versions arrive, so the model has to hold
        // them until then.
        model_ = std::make_unique<BuildsViewModel>(applications());
        model_->startAgain(build);
        QTRY_VERIFY(model_->flutterVersions().has_value());
    }

    void startAgainFillsTheForm_data()
    {
        // The first column is the type as a build carries it, the second as the form selects it,
        // the third as the field shows it. The first two differ for "ad hoc" and "ad-hoc".
        QTest::addColumn<QString>("buildType");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("buildNumber");

        QTest::newRow("configuration") << "configuration"
                                       << "configuration"
                                       << "Configuration"
                                       << "12";
        QTest::newRow("development") << "development"
                                     << "development"
                                     << "Development"
                                     << "12";
        QTest::newRow("ad hoc") << "ad hoc"
                                << "ad-hoc"
                                << "Ad-hoc"
                                << "12";
        QTest::newRow("distribution") << "distribution"
                                      << "distribution"
                                      << "Distribution"
                                      << "12";
        QTest::newRow("validation") << "validation"
                                    << "validation"
                                    << "Validation"
                                    << "12";
        // The build has number 12. A publication gets 12 + 1 = 13, as a number already used would
        // raise the question about old numbers; the other types keep 12.
        QTest::newRow("publication: the next number") << "publication"
                                                      << "publication"
                                                      << "Publication"
                                                      << "13";
    }

    void startAgainFillsTheForm()
    {
        QFETCH(QString, buildType);
        QFETCH(QString, identifier);
        QFETCH(QString, label);
        QFETCH(QString, buildNumber);
        newFormStartingAgain(finished(buildType));
        QCOMPARE(model_->selectedBuildType(), identifier);
        QCOMPARE(model_->buildTypeField->text(), label);
        QCOMPARE(model_->selectedMode(), "profile");
        QCOMPARE(model_->modeField->text(), "Profile");
        QCOMPARE(model_->selectedFlutterVersion(), "3.22.3");
        QCOMPARE(model_->flutterVersionField->text(), "3.22.3");
        QCOMPARE(model_->targetField->text(), "lib/main_beta.dart");
        QCOMPARE(model_->flavorField->text(), "beta");
        QCOMPARE(model_->minimalIosVersionField->text(), "13.0");
        QCOMPARE(model_->appVersionField->text(), "1.4.0");
        QCOMPARE(model_->buildNumberField->text(), buildNumber);
        if (identifier == "configuration") {
            QVERIFY(!model_->selectedApplication());
        } else {
            QCOMPARE(model_->selectedApplication()->name, "Quorix Demo");
            QCOMPARE(model_->applicationField->text(),
                     "Quorix Demo (" + model_->selectedApplication()->key + ")");
        }
        // Not started from this computer: the folder is still to choose.
        QVERIFY(!model_->folderPath());
        QVERIFY(!model_->fieldErrors());
    }

    // The folder it was started from, when it is still there, with the
    // build's settings over the project's own; a folder gone is said, and the
    // folder chosen then keeps the build's settings.
    void startAgainTakesTheRememberedFolder()
    {
        // Works on the same preferences as the application, so a folder remembered here is found
        // by the model.
        ProjectFolders folders(*locator().get<Preferences>());
        Build build = finished("ad hoc");
        // The project says 2.0.0 and 30, the build 1.4.0 and 12. The differing values show which
        // of the two the form took.
        const QString folder = makeProject("name: app\nversion: 2.0.0+30\n");
        writeTestFile(folder + "/lib/main_beta.dart", "void main() {}\n");
        folders.remember(*build.key, folder);
        newFormStartingAgain(build);
        QCOMPARE(model_->folderPath(), folder);
        QCOMPARE(model_->appVersionField->text(), "1.4.0");
        QCOMPARE(model_->buildNumberField->text(), "12");
        QCOMPARE(model_->targetField->text(), "lib/main_beta.dart");
        QVERIFY(!model_->fieldErrors());

        // A second key, remembered with a folder that was never created, stands for a project
        // removed since the build.
        build.key = QStringLiteral("again-gone");
        folders.remember(*build.key, dir_.filePath("removed-project"));
        newFormStartingAgain(build);
        QVERIFY(!model_->folderPath());
        QCOMPARE(model_->fieldErrors()->folder, L10n().buildsStartAgainFolderGone());
        QCOMPARE(model_->selectedBuildType(), "ad-hoc");
        // Choosing a folder normally fills in the version and number of its pubspec.yaml. After
        // startAgain the build's values stay, and the error about the missing folder goes.
        choose(makeProject("name: app\nversion: 2.0.0+30\n"));
        QVERIFY(model_->folderPath());
        QCOMPARE(model_->appVersionField->text(), "1.4.0");
        QCOMPARE(model_->buildNumberField->text(), "12");
        QCOMPARE(model_->selectedMode(), "profile");
        QVERIFY(!model_->fieldErrors());
    }

    // What no longer exists is said at its input, and the start stops there.
    void startAgainSaysWhatIsGone()
    {
        Build build = finished("development");
        build.application = QStringLiteral("Retired App");
        build.applicationKey = QStringLiteral("retired-app");
        build.flutterVersion = QStringLiteral("2.10.5");
        newFormStartingAgain(build);
        // The application's error need not be there when the Flutter versions arrive, so it is
        // awaited separately.
        QTRY_VERIFY(model_->fieldErrors() && model_->fieldErrors()->application);
        const L10n l10n;
        QCOMPARE(model_->fieldErrors()->application,
                 l10n.buildsStartAgainApplicationGone("Retired App"));
        QCOMPARE(model_->fieldErrors()->flutterVersion,
                 l10n.buildsStartAgainFlutterVersionGone("2.10.5"));
        QVERIFY(!model_->selectedApplication());
        QVERIFY(model_->applicationField->text().isEmpty());
        QVERIFY(!model_->selectedFlutterVersion());
        QCOMPARE(model_->selectedBuildType(), "development");

        choose(makeProject());
        // The start checks the form anew: the messages about what is gone give way to the usual
        // ones for a missing application and version.
        start();
        QVERIFY(opened_.isEmpty());
        QCOMPARE(model_->fieldErrors()->application, l10n.buildsStartFormApplicationValidator());
        QCOMPARE(model_->fieldErrors()->flutterVersion,
                 l10n.buildsStartFormFlutterVersionValidator());
    }

    // The file that stops packing is named, with the reason, in the message
    // the user sees; nothing is sent.
    void unreadableFileIsNamed()
    {
        const QString folder = makeProject();
        writeTestFile(folder + "/lib/secret.dart", "// keys\n");
        // Mode 0 takes away the right to read the file but not to list it, so choosing the folder
        // still works and the failure comes while packing.
        QVERIFY(::chmod(QFile::encodeName(folder + "/lib/secret.dart").constData(), 0) == 0);
        choose(folder);
        openToEveryone(folder);
        const int sent = startRequests();
        // Has to come before the start that causes the warning. QtTest also fails the test if the
        // expected warning never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot read"));
        {
            // Permission bits do not stop a process running as root. The block ends this object's
            // life right after the start, before the checks on the result.
            const UnprivilegedFileAccess unprivileged;
            start();
        }
        const L10n l10n;
        // Exactly one message is expected, with the path relative to the project. The second check
        // compares the finished English text, so an error in the wording shows as well.
        QCOMPARE(messages_, QStringList{l10n.buildsStartPackingUnreadable(
                                "lib/secret.dart", l10n.buildsStartUnreadablePermissionDenied())});
        QVERIFY(
            messages_.first().contains("\"lib/secret.dart\" cannot be read (permission denied)"));
        QVERIFY(opened_.isEmpty());
        // A start stopped by an unreadable file counts as failed, not as cancelled by the user.
        QVERIFY(!model_->startCancelled());
        QCOMPARE(startRequests(), sent);
        QVERIFY(!QFile::exists(folder + "/.app.zip"));
    }

    // Last: the service goes away.
    void unreachableServiceIsSaid()
    {
        const QString folder = makeProject();
        choose(folder);
        // The folder is chosen while the service still answers, so the start itself is what meets
        // the lost connection. The archive must be removed in this case too.
        QVERIFY(service_.stop());
        start();
        QCOMPARE(model_->fieldErrors()->detail, L10n().errorServiceUnreachable());
        QVERIFY(!QFile::exists(folder + "/.app.zip"));
    }

    void cleanupTestCase()
    {
        // The model works on the applications provider that providers_ owns, so it has to go
        // first.
        model_.reset();
        providers_.reset();
    }
};

QTEST_GUILESS_MAIN(TestBuildsViewModel)
#include "tst_builds_view_model.moc"
