/*
 * Runs the form that starts a build: fills the inputs from a folder, an earlier build or the
 * user's picks, checks them, then packs, uploads and hands over the new build. Text controllers
 * hold what is shown, the selected members hold the matching identifiers, and the follow handlers
 * bring the second in line with the first. The coroutines can resume after the model is gone, so
 * they test a QPointer before touching members again. A start runs from startBuild through
 * startChecks and a BuildStartRun to takeRunResult, and finishStart unlocks the form again.
 */
#include "builds/view_models/builds_view_model.h"

#include "apple_development/provider/applications_provider.h"
#include "apple_development/services/application_services.h"
#include "builds/builds_log.h"
#include "builds/models/project_folders.h"
#include "builds/packaging/ignore_rules.h"
#include "builds/packaging/project_settings.h"
#include "builds/packaging/start_settings_rules.h"
#include "builds/services/build_services.h"
#include "commons/forms/dropdown_options_model.h"
#include "commons/forms/input_validation.h"
#include "commons/forms/text_editing_controller.h"
#include "commons/http/transfer_cancel.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/file_dialogs.h"
#include "platform/notifications.h"
#include "platform/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int folderSettleTime = 300; // ms

// This text also serves to recognise an application: followApplicationText compares whole texts,
// so the options and the input must both be built here. The name Shop with the key shop-1 gives
// "Shop (shop-1)".
QString applicationText(const Application& application)
{
    return application.name + QStringLiteral(" (") + application.key + QLatin1Char(')');
}

// The standard message of a number input holding something else, none when fine.
std::optional<QString> numberError(const QString& text)
{
    return builtInValidationError(text, false, {}, KeyboardType::number);
}

// `message` for a text that is not empty and not of the form `matches` wants.
std::optional<QString> formatError(const QString& text, bool (*matches)(const QString&),
                                   const QString& message)
{
    if (!text.isEmpty() && !matches(text))
        return message;
    return std::nullopt;
}

// What the form's detail line says about a start that failed without a message
// under an input: the service's own words, else why no answer came.
QString unexplainedStartFailure(const APIResponse<Build>& response)
{
    // Errors can be present although fromErrors tied none of them to an input, so their texts are
    // joined with spaces, as in "Quota reached. Try later."
    if (!response.errors.isEmpty())
        return QStringList(response.errors.values()).join(QLatin1Char(' '));
    if (!response.detail.isEmpty())
        return response.detail;
    if (response.errorType == APIErrors::socketError ||
        response.errorType == APIErrors::timeOutError)
        return L10n().errorServiceUnreachable();
    return L10n().genericErrorTitle();
}

QString unreadableMessage(const UnreadableEntry& entry)
{
    const L10n l10n;
    QString reason;
    switch (entry.reason) {
    case UnreadableEntry::Reason::permissionDenied:
        reason = l10n.buildsStartUnreadablePermissionDenied();
        break;
    case UnreadableEntry::Reason::missing:
        reason = l10n.buildsStartUnreadableMissing();
        break;
    case UnreadableEntry::Reason::changed:
        reason = l10n.buildsStartUnreadableChanged();
        break;
    case UnreadableEntry::Reason::readError:
        reason = l10n.buildsStartUnreadableReadError();
        break;
    }
    return l10n.buildsStartPackingUnreadable(entry.name, reason);
}

bool showsAnything(const BuildErrors& errors)
{
    // startChecks and setRepeatError turn a value equal to a default-made one into none.
    // startBuild depends on that, because it stops on any stored value, even one without a
    // message.
    return errors != BuildErrors{};
}

} // namespace

BuildsViewModel::BuildsViewModel(ApplicationsProvider& applicationsProvider, QObject* parent)
    : QObject(parent)
    , folderField(new TextEditingController({}, this))
    , applicationField(new TextEditingController({}, this))
    , buildTypeField(new TextEditingController({}, this))
    , flutterVersionField(new TextEditingController({}, this))
    , minimalIosVersionField(new TextEditingController({}, this))
    , appVersionField(new TextEditingController({}, this))
    , buildNumberField(new TextEditingController({}, this))
    , modeField(new TextEditingController({}, this))
    , targetField(new TextEditingController({}, this))
    , flavorField(new TextEditingController({}, this))
    , tunnelPortField(new TextEditingController({}, this))
    , tunnelHostField(new TextEditingController(QStringLiteral("localhost"), this))
    , tunnelRemotePortField(new TextEditingController({}, this))
    , applicationOptions(new DropdownOptionsModel(std::nullopt, this))
    , flutterVersionOptions(new DropdownOptionsModel(std::nullopt, this))
    , applicationsProvider_(&applicationsProvider)
{
    // These connections run the handler before the emitting call returns, so it can run in the
    // middle of a method that sets both a text and its selection. The handlers therefore leave a
    // pair that already matches alone.
    connect(applicationField, &TextEditingController::textChanged, this,
            &BuildsViewModel::followApplicationText);
    connect(buildTypeField, &TextEditingController::textChanged, this,
            &BuildsViewModel::followBuildTypeText);
    connect(flutterVersionField, &TextEditingController::textChanged, this,
            &BuildsViewModel::followFlutterVersionText);
    connect(modeField, &TextEditingController::textChanged, this, &BuildsViewModel::followModeText);
    // The application input offers the shared list as it arrives.
    refreshApplicationOptions();
    connect(&applicationsProvider, &ApplicationsProvider::changed, this, [this] {
        refreshApplicationOptions();
        // An application awaited from a repeated build may come with a later list, so each change
        // of the list tries it again.
        takeRepeatedApplication();
        notify();
    });
    // A folder whose content changes is listed again once it has settled; a
    // running start lists it itself when it begins.
    folderSettled_.setSingleShot(true);
    folderSettled_.setInterval(folderSettleTime);
    connect(&folderWatcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        // Starting a running timer begins its interval anew, so changes at 0, 100 and 200 ms give
        // a single listing at about 500 ms.
        if (!loading_)
            folderSettled_.start();
    });
    connect(&folderSettled_, &QTimer::timeout, this, &BuildsViewModel::refreshPreview);
    // The task starts at once, runs to its first wait and lives on though its handle is dropped.
    // The form thus opens without a version list and gets it later.
    fetchFlutterVersions();
    // The applications may have changed elsewhere since the list was fetched.
    applicationsProvider.refreshApplications();
}

BuildsViewModel::~BuildsViewModel()
{
    // A start or preview still running stops. An aborted upload resumes the
    // start at once, inside this destructor: it must neither notify nor go on.
    leaving_ = true;
    blockSignals(true);
    if (previewCancel_)
        *previewCancel_ = true;
    if (run_)
        run_->cancel();
}

std::optional<QList<Application>> BuildsViewModel::applications() const
{
    // None is not the same as an empty list for the callers: followApplicationText keeps the
    // selection while there is no list, but drops it when a list lacks the text.
    if (!applicationsProvider_)
        return std::nullopt;
    return applicationsProvider_->applications();
}

void BuildsViewModel::refreshApplicationOptions()
{
    const std::optional<QList<Application>> list = applications();
    std::optional<QList<DropdownEntry>> entries;
    if (list && !list->isEmpty()) {
        entries.emplace();
        for (const Application& application : *list)
            entries->append({application.key, applicationText(application)});
    }
    applicationOptions->setEntries(std::move(entries));
}

void BuildsViewModel::setFlutterVersions(std::optional<QStringList> versions)
{
    flutterVersions_ = std::move(versions);
    std::optional<QList<DropdownEntry>> entries;
    // The dropdown gets none for an empty list as well as for one not yet fetched.
    // flutterVersions_ keeps the two apart, and takeRepeatedFlutterVersion needs that to know
    // whether to go on waiting.
    if (flutterVersions_ && !flutterVersions_->isEmpty()) {
        entries.emplace();
        for (const QString& version : *flutterVersions_)
            entries->append({version, version});
    }
    flutterVersionOptions->setEntries(std::move(entries));
}

void BuildsViewModel::setLoading(bool loading)
{
    loading_ = loading;
    notify();
}

void BuildsViewModel::setPicking(bool picking)
{
    isPicking_ = picking;
    notify();
}

void BuildsViewModel::selectMode(const QString& mode)
{
    // The text goes first, because its handler may look up a selection of its own. The assignment
    // after it then settles on the identifier given, even one without a label, which startChecks
    // refuses.
    modeField->setText(labelOf(modeMap(), mode).value_or(QString()));
    selectedMode_ = mode;
    notify();
}

void BuildsViewModel::selectFlutterVersion(const QString& version)
{
    // The pick ends the wait for a repeated build's version. Otherwise a version list arriving
    // later would replace it in takeRepeatedFlutterVersion.
    repeatedFlutterVersionPending_ = false;
    flutterVersionField->setText(version);
    selectedFlutterVersion_ = version;
    flutterVersionSource_.reset();
    notify();
}

void BuildsViewModel::selectBuildType(const QString& buildType)
{
    buildTypeField->setText(labelOf(buildTypeMap(), buildType).value_or(QString()));
    selectedBuildType_ = buildType;
    notify();
}

void BuildsViewModel::selectApplication(const QString& key)
{
    // The wait for a repeated build's application ends even when the key is not in the list. Text
    // and selection then stay as they were.
    repeatedApplicationPending_ = false;
    for (const Application& application : applications().value_or(QList<Application>{})) {
        if (application.key == key) {
            applicationField->setText(applicationText(application));
            selectedApplication_ = application;
            notify();
        }
    }
}

void BuildsViewModel::clearApplication()
{
    repeatedApplicationPending_ = false;
    applicationField->setText({});
    showClearApplication_ = false;
    // Emptying the text makes followApplicationText drop the selection only when there is a list,
    // so it is also reset here for the time before one arrives.
    selectedApplication_.reset();
    notify();
}

void BuildsViewModel::showAdvancedSettings(bool shown)
{
    advancedSettingsShown_ = shown;
}

bool BuildsViewModel::offersTunnelSettings() const
{
    // startChecks uses this same answer to decide that no application is needed, so a change here
    // moves both rules.
    return selectedBuildType_ == QLatin1String("configuration");
}

void BuildsViewModel::setDotQuorix(bool saveAsDefault)
{
    saveAsDefault_ = saveAsDefault;
    notify();
}

void BuildsViewModel::followApplicationText(const QString& text)
{
    // Text that still fits the selection keeps it, even if the list no longer has that
    // application. Other text must match an entry in full: "Shop (shop-1)" selects it, "Shop"
    // alone selects nothing.
    const bool keepsSelection =
        selectedApplication_ && applicationText(*selectedApplication_) == text;
    const auto list = applications();
    if (!keepsSelection && list) {
        selectedApplication_.reset();
        for (const Application& application : *list) {
            if (applicationText(application) == text) {
                selectedApplication_ = application;
                break;
            }
        }
    }
    showClearApplication_ = !text.isEmpty();
    notify();
}

void BuildsViewModel::followBuildTypeText(const QString& text)
{
    // Stops when the selection already carries this label. Other text is looked up by label, and
    // text that matches none leaves an empty identifier, which startChecks reports as a missing
    // build type.
    if (labelOf(buildTypeMap(), selectedBuildType_) == text)
        return;
    selectedBuildType_ = identifierOf(buildTypeMap(), text).value_or(QString());
}

void BuildsViewModel::followModeText(const QString& text)
{
    if (labelOf(modeMap(), selectedMode_) == text)
        return;
    selectedMode_ = identifierOf(modeMap(), text).value_or(QString());
}

void BuildsViewModel::followFlutterVersionText(const QString& text)
{
    if (selectedFlutterVersion_ == text)
        return;
    // Until the versions have arrived, typed text does not count as a selection. Methods that know
    // the version assign it themselves after setting the text.
    if (flutterVersions_ && flutterVersions_->contains(text))
        selectedFlutterVersion_ = text;
    else
        selectedFlutterVersion_.reset();
}

QCoro::Task<> BuildsViewModel::fetchFlutterVersions()
{
    QPointer<BuildsViewModel> self(this);
    setFlutterVersions(std::nullopt);
    notify();
    const APIResponse<QStringList> response = co_await BuildServices::getFlutterVersionList();
    if (!self)
        co_return;
    if (response.hasError) {
        qCWarning(lcBuilds).noquote() << "Flutter Version list not retrieved" << response.detail;
        locator().get<Notifications>()->showErrorToast(response.detail,
                                                       Notifications::errorDuration);
        // An empty list, unlike none, ends the waiting: the repeated version is looked for in it
        // just below, and startChecks finds no version valid against it.
        setFlutterVersions(QStringList());
    } else {
        setFlutterVersions(response.data);
    }
    takeRepeatedFlutterVersion();
    notify();
}

QCoro::Task<> BuildsViewModel::openFolder(Confirm confirm)
{
    // The folder and the file picker share this flag, so one cannot open while the other waits for
    // an answer. A way out that leaves the model alive has to clear it, or neither would open
    // again.
    if (isPicking_)
        co_return;
    QPointer<BuildsViewModel> self(this);
    setPicking(true);
    const auto dialogs = locator().get<FileDialogs>();
    const QString title = L10n().buildsStartFormFolderLabel();
    const std::optional<QString> chosen = co_await dialogs->pickFolder(title);
    if (!self)
        co_return;
    if (!chosen) {
        setPicking(false);
        co_return;
    }
    // Brings the path to one form, for instance "/work/app/" to "/work/app". Later code appends a
    // slash itself, and pickTargetFile would compare against "/work/app//" without this.
    const QString path = QDir::cleanPath(*chosen);
    const bool isFlutterProject = ProjectSettings::isFlutterProject(path);
    if (!isFlutterProject) {
        bool forced = false;
        // Without a callback to ask, a folder that is not a Flutter project counts as declined.
        if (confirm)
            forced = co_await confirm(L10n().buildsStartNotFlutterProject());
        if (!self)
            co_return;
        if (!forced) {
            setPicking(false);
            co_return;
        }
    }
    useFolder(path, isFlutterProject);
    setPicking(false);
}

void BuildsViewModel::useFolder(const QString& path, bool isFlutterProject)
{
    // The order decides which source wins. The lines of .quorix come first, the pubspec's version
    // and build number go over them, and a repeated build's settings go last. With app-version
    // 1.0.0 in .quorix and 1.2.0 in the pubspec, the input shows 1.2.0.
    const ProjectSettings settings = ProjectSettings::read(path, isFlutterProject);
    for (const QuorixFileLine& line : settings.quorixLines)
        applyQuorixLine(line);
    notify();
    // Only a fallback: a version selected earlier, even for another folder, is kept unless .quorix
    // changed it just now.
    if (!selectedFlutterVersion_ && flutterVersions_ && !flutterVersions_->isEmpty()) {
        flutterVersionField->setText(flutterVersions_->first());
        selectedFlutterVersion_ = flutterVersions_->first();
        notify();
        flutterVersionSource_ = FlutterVersionSource::lastAvailableVersion;
    }
    if (settings.pubspec.appVersion)
        appVersionField->setText(*settings.pubspec.appVersion);
    if (settings.pubspec.buildNumber)
        buildNumberField->setText(*settings.pubspec.buildNumber);
    notify();
    if (targetField->text().isEmpty())
        targetField->setText(QStringLiteral("lib/main.dart"));
    // A target that is no file under this folder is emptied, the default set just above included.
    // With the advanced settings shown, startChecks then asks for one. A repeated build's target
    // is filled in later and does not pass this test.
    if (!QFileInfo(path + QLatin1Char('/') + targetField->text()).isFile())
        targetField->setText({});
    folderPath_ = path;
    folderField->setText(path);
    // Works once for each startAgain: the repeated settings go over the first folder used after
    // it, while a later folder fills the form from its own files.
    if (repeated_ && repeatOnFolder_) {
        repeatOnFolder_ = false;
        applyRepeatedSettings();
        setRepeatError(&BuildErrors::folder, std::nullopt);
    }
    watchFolder(path);
    refreshPreview();
}

void BuildsViewModel::startAgain(const Build& build)
{
    const QString key = build.key.value_or(QString());
    repeated_ =
        StartAgainSettings::of(build, ProjectFolders(*locator().get<Preferences>()).of(key));
    // Set before useFolder, which applies the repeated settings itself when it sees the flag. If
    // the folder is gone, the settings are applied right away and the flag stays set, so they are
    // applied once more over the files' values when the user picks a folder.
    repeatOnFolder_ = true;
    const QString& folder = repeated_->folder;
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        useFolder(folder, ProjectSettings::isFlutterProject(folder));
    } else {
        if (!folder.isEmpty())
            setRepeatError(&BuildErrors::folder, L10n().buildsStartAgainFolderGone());
        applyRepeatedSettings();
    }
    notify();
}

void BuildsViewModel::applyRepeatedSettings()
{
    // Needs repeated_ to be set. A build type or mode without a label leaves its input alone,
    // while the version texts and the flavor are written even when empty, so that nothing stays
    // from the earlier form. An empty target is passed over and the present one kept.
    const StartAgainSettings& settings = *repeated_;
    if (const auto label = labelOf(buildTypeMap(), settings.buildType)) {
        buildTypeField->setText(*label);
        selectedBuildType_ = settings.buildType;
    }
    if (const auto label = labelOf(modeMap(), settings.mode)) {
        modeField->setText(*label);
        selectedMode_ = settings.mode;
    }
    minimalIosVersionField->setText(settings.minSdk);
    appVersionField->setText(settings.appVersion);
    buildNumberField->setText(settings.buildNumber);
    if (!settings.target.isEmpty())
        targetField->setText(settings.target);
    flavorField->setText(settings.flavor);
    if (settings.applicationKey || settings.applicationName)
        repeatedApplicationPending_ = true;
    else
        clearApplication();
    repeatedFlutterVersionPending_ = settings.flutterVersion.has_value();
    // Both are tried at once. Without a list the pending flag stays raised, and the provider's
    // signal or the end of fetchFlutterVersions tries again.
    takeRepeatedApplication();
    takeRepeatedFlutterVersion();
}

void BuildsViewModel::takeRepeatedApplication()
{
    const std::optional<QList<Application>> list = applications();
    if (!repeated_ || !repeatedApplicationPending_ || !list)
        return;
    // By key, else by name, for a build whose record carries no key the
    // list knows.
    auto found = std::find_if(list->begin(), list->end(), [this](const Application& app) {
        // The wanted key is optional, and none equals no application's key, so such a build goes
        // straight on to the search by name.
        return app.key == repeated_->applicationKey;
    });
    if (found == list->end())
        found = std::find_if(list->begin(), list->end(), [this](const Application& app) {
            return app.name == repeated_->applicationName;
        });
    if (found == list->end()) {
        // The list may still be refreshed with it; until then the form says so.
        applicationField->setText({});
        selectedApplication_.reset();
        setRepeatError(&BuildErrors::application,
                       L10n().buildsStartAgainApplicationGone(
                           repeated_->applicationName.value_or(*repeated_->applicationKey)));
        return;
    }
    repeatedApplicationPending_ = false;
    selectedApplication_ = *found;
    applicationField->setText(applicationText(*found));
    setRepeatError(&BuildErrors::application, std::nullopt);
}

void BuildsViewModel::takeRepeatedFlutterVersion()
{
    if (!repeated_ || !repeatedFlutterVersionPending_ || !flutterVersions_)
        return;
    // Unlike the application, the version gets a single try: the wait ends with the first list,
    // whether or not it has the version.
    repeatedFlutterVersionPending_ = false;
    const QString& version = *repeated_->flutterVersion;
    if (!flutterVersions_->contains(version)) {
        flutterVersionField->setText({});
        selectedFlutterVersion_.reset();
        setRepeatError(&BuildErrors::flutterVersion,
                       L10n().buildsStartAgainFlutterVersionGone(version));
        return;
    }
    flutterVersionField->setText(version);
    selectedFlutterVersion_ = version;
    flutterVersionSource_.reset();
    setRepeatError(&BuildErrors::flutterVersion, std::nullopt);
}

void BuildsViewModel::setRepeatError(std::optional<QString> BuildErrors::*field,
                                     std::optional<QString> message)
{
    // The pointer to member picks the message to change, so the others in the set survive. Once
    // the last one is cleared, fieldErrors_ goes back to none.
    BuildErrors errors = fieldErrors_.value_or(BuildErrors{});
    errors.*field = std::move(message);
    if (showsAnything(errors))
        fieldErrors_ = errors;
    else
        fieldErrors_.reset();
}

void BuildsViewModel::applyQuorixLine(const QuorixFileLine& line)
{
    // Runs once per line in list order, so of two flavor lines the later wins. An unknown build
    // type or mode and a malformed app version or build number leave the input alone, while an
    // application or Flutter version that the fetched list lacks empties it.
    const QString& key = line.key;
    const QString& value = line.value;
    if (key == QLatin1String("app-key")) {
        const auto list = applications();
        if (!list)
            return;
        for (const Application& application : *list) {
            if (application.key == value) {
                // Selected before the text is set, so followApplicationText meets a matching pair
                // and keeps it.
                selectedApplication_ = application;
                applicationField->setText(applicationText(application));
                showClearApplication_ = true;
                return;
            }
        }
        qCWarning(lcBuilds).noquote()
            << QStringLiteral("Applications with key %1 not found").arg(value);
        applicationField->setText({});
        selectedApplication_.reset();
        showClearApplication_ = false;
    } else if (key == QLatin1String("build-type")) {
        if (const auto label = labelOf(buildTypeMap(), value)) {
            buildTypeField->setText(*label);
            selectedBuildType_ = value;
        }
    } else if (key == QLatin1String("flutter")) {
        if (!flutterVersions_)
            return;
        if (flutterVersions_->contains(value)) {
            flutterVersionField->setText(value);
            selectedFlutterVersion_ = value;
            flutterVersionSource_ = FlutterVersionSource::quorixFile;
        } else {
            qCWarning(lcBuilds).noquote()
                << QStringLiteral("Flutter verion %1 not found in available Flutter Versions")
                       .arg(value);
            // With the selection gone, useFolder goes on to fill in the first listed version and
            // marks it as lastAvailableVersion.
            flutterVersionField->setText({});
            selectedFlutterVersion_.reset();
        }
    } else if (key == QLatin1String("minimal-ios-version")) {
        minimalIosVersionField->setText(value);
    } else if (key == QLatin1String("app-version")) {
        if (isAppVersion(value))
            appVersionField->setText(value);
    } else if (key == QLatin1String("build-number")) {
        if (parseInteger(value))
            buildNumberField->setText(value);
    } else if (key == QLatin1String("mode")) {
        if (const auto label = labelOf(modeMap(), value)) {
            modeField->setText(*label);
            selectedMode_ = value;
        }
    } else if (key == QLatin1String("target")) {
        targetField->setText(value);
    } else if (key == QLatin1String("flavor")) {
        flavorField->setText(value);
    } else if (key == QLatin1String("tunnel-port")) {
        tunnelPortField->setText(value);
    } else if (key == QLatin1String("tunnel-host")) {
        tunnelHostField->setText(value);
    } else if (key == QLatin1String("tunnel-remote-port")) {
        tunnelRemotePortField->setText(value);
    } else if (key != QLatin1String("no-progress") && key != QLatin1String("no-flutter-warning")) {
        // The two keys excluded above have no input in this form and are passed over without a
        // warning.
        qCWarning(lcBuilds).noquote()
            << QStringLiteral("Warning: unknown option '%1' in .quorix").arg(key);
    }
}

std::optional<ProjectPreview> BuildsViewModel::uploadPreview() const
{
    // With saving on, startBuild writes .quorix into the folder before packing, so the preview
    // counts that file as the present inputs would make it. The size is in UTF-8 bytes, not
    // characters: "é" counts as two.
    if (preview_ && saveAsDefault_)
        return preview_->withQuorixFile(savedSettings().text().toUtf8().size());
    return preview_;
}

SavedStartSettings BuildsViewModel::savedSettings() const
{
    SavedStartSettings settings;
    if (selectedApplication_)
        settings.appKey = selectedApplication_->key;
    // Build type and mode are saved as identifiers, not as the labels shown, because
    // applyQuorixLine looks them up by identifier when the file is read back.
    settings.buildType = selectedBuildType_;
    settings.flutter = flutterVersionField->text();
    settings.minimalIosVersion = minimalIosVersionField->text();
    settings.appVersion = appVersionField->text();
    settings.buildNumber = buildNumberField->text();
    settings.mode = selectedMode_;
    settings.target = targetField->text();
    settings.flavor = flavorField->text();
    settings.tunnelPort = tunnelPortField->text();
    settings.tunnelHost = tunnelHostField->text();
    settings.tunnelRemotePort = tunnelRemotePortField->text();
    return settings;
}

void BuildsViewModel::watchFolder(const QString& path)
{
    // Qt warns when asked to remove an empty list, hence the test. One folder is watched at a
    // time, and Qt reports changes directly in it, not those in its subfolders.
    if (!folderWatcher_.directories().isEmpty())
        folderWatcher_.removePaths(folderWatcher_.directories());
    folderWatcher_.addPath(path);
}

void BuildsViewModel::refreshPreview()
{
    if (!folderPath_)
        return;
    if (previewCancel_)
        *previewCancel_ = true;
    // Each computation shares a flag of its own, so stopping the old one leaves the new one
    // running, and the flag outlives this model. A late result finds its flag set and is dropped
    // instead of replacing the newer preview.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    previewCancel_ = cancel;
    preview_.reset();
    notify();
    // The lambda captures nothing on purpose. A coroutine keeps its parameters in its own frame,
    // whereas captures would die with the temporary lambda at the end of this statement, before
    // the wait is over.
    [](QPointer<BuildsViewModel> self, QString folder,
       std::shared_ptr<std::atomic<bool>> cancel) -> QCoro::Task<> {
        const ProjectPreview preview = co_await ProjectPreview::compute(folder, cancel);
        if (!self || *cancel)
            co_return;
        self->preview_ = preview;
        self->notify();
    }(this, *folderPath_, cancel);
}

QCoro::Task<> BuildsViewModel::pickTargetFile()
{
    if (!folderPath_ || isPicking_)
        co_return;
    QPointer<BuildsViewModel> self(this);
    setPicking(true);
    const auto dialogs = locator().get<FileDialogs>();
    const QString title = L10n().selectAFile();
    const std::optional<QString> chosen = co_await dialogs->pickFile(title, {}, *folderPath_);
    if (!self)
        co_return;
    // Only a file inside the folder: a sibling folder whose name merely starts
    // with the folder's (app2 beside app) is outside.
    const QString folder = *folderPath_ + QLatin1Char('/');
    // The stored target is relative to the folder: "/work/app/lib/main.dart" under "/work/app/"
    // becomes "lib/main.dart". Any other choice leaves the input as it was.
    if (chosen && chosen->startsWith(folder) && chosen->size() > folder.size())
        targetField->setText(chosen->mid(folder.size()));
    setPicking(false);
}

std::optional<BuildErrors> BuildsViewModel::startChecks()
{
    const bool configuration = offersTunnelSettings();
    const L10n l10n;
    BuildErrors checks;
    // The checks do not stop at the first failure, so the form can show several messages together.
    checkFormats(checks);
    if (!folderPath_)
        checks.folder = l10n.buildsStartFormFolderValidator();
    if (!configuration && !selectedApplication_)
        checks.application = l10n.buildsStartFormApplicationValidator();
    if (!labelOf(buildTypeMap(), selectedBuildType_))
        checks.buildType = l10n.buildsStartFormBuildTypeValidator();
    // The version list may have been replaced since the version was selected, so it is looked up
    // again. While no list is held, the selection is taken as it is.
    if (!selectedFlutterVersion_ ||
        (flutterVersions_ && !flutterVersions_->contains(*selectedFlutterVersion_)))
        checks.flutterVersion = l10n.buildsStartFormFlutterVersionValidator();
    if (!labelOf(modeMap(), selectedMode_))
        checks.mode = l10n.buildsStartFormModeValidator();
    if (configuration) {
        if (!tunnelPortField->text().isEmpty() && tunnelHostField->text().isEmpty())
            checks.tunnelHost = l10n.buildsStartFormTunnelHostValidator();
        // The tunnel panel may be collapsed: its numbers are checked here too,
        // so a start never goes ahead without the tunnel the user asked for.
        checks.tunnelPort = numberError(tunnelPortField->text());
        checks.tunnelRemotePort = numberError(tunnelRemotePortField->text());
        if (checks.tunnelPort || checks.tunnelRemotePort)
            emit tunnelSettingsNeeded();
    }
    if (!showsAnything(checks))
        return std::nullopt;
    return checks;
}

void BuildsViewModel::checkFormats(BuildErrors& checks) const
{
    // While the advanced inputs are hidden, no message is put on them. An empty target then
    // passes, and startFields leaves it out of the request.
    if (!folderPath_ || !advancedSettingsShown_)
        return;
    const L10n l10n;
    checks.minSdk = formatError(minimalIosVersionField->text(), isIosVersion,
                                l10n.buildsStartFormMinimalIOSVersionWrongFormat());
    checks.appVersion = formatError(appVersionField->text(), isAppVersion,
                                    l10n.buildsStartFormAppVersionWrongFormat());
    checks.buildNumber = numberError(buildNumberField->text());
    if (targetField->text().isEmpty())
        checks.target = l10n.buildsStartFormTargetValidator();
}

QCoro::Task<bool> BuildsViewModel::publicationBuildNumberAccepted()
{
    QPointer<BuildsViewModel> self(this);
    const QString key = selectedApplication_ ? selectedApplication_->key : QString();
    const auto response = co_await ApplicationServices::getApplicationBuildNumber(key);
    if (!self)
        co_return false;
    if (response.hasError) {
        locator().get<Notifications>()->showErrorToast(L10n().buildsStartWarningBuildNumberError(),
                                                       Notifications::defaultDuration);
        // Without an answer there is nothing to compare with, so this counts as not accepted.
        // startBuild then ends the start, and the toast tells the user why.
        co_return false;
    }
    const std::optional<qint64> entered = parseInteger(buildNumberField->text());
    const std::optional<int> highest = *response.data;
    // Asks only when the entered number is not above the known one: with 42 known, 43 passes,
    // while 42 or 41 needs a yes. If either number or the callback is missing, the start goes on
    // unasked.
    if (!entered || !highest || *entered > *highest || !confirmBuildNumber)
        co_return true;
    const bool confirmed = co_await confirmBuildNumber(*entered, *highest);
    co_return self&& confirmed;
}

QList<std::pair<QString, QJsonValue>> BuildsViewModel::startFields() const
{
    QList<std::pair<QString, QJsonValue>> fields;
    // Empty texts are left out rather than sent as empty strings. Build type and mode are added
    // without this test, since startChecks has already required both.
    const auto addText = [&fields](const char* name, const QString& text) {
        if (!text.isEmpty())
            fields.append({QLatin1String(name), text});
    };
    fields.append({QStringLiteral("build_type"), selectedBuildType_});
    if (selectedApplication_)
        fields.append({QStringLiteral("application"), selectedApplication_->key});
    addText("min_sdk", minimalIosVersionField->text());
    addText("flutter_version", flutterVersionField->text());
    addText("app_version", appVersionField->text());
    // Tests whether there is a number, not its value, so 0 is sent and text that is no integer is
    // left out.
    if (const auto buildNumber = parseInteger(buildNumberField->text()))
        fields.append({QStringLiteral("build_number"), *buildNumber});
    fields.append({QStringLiteral("mode"), selectedMode_});
    addText("target", targetField->text());
    addText("flavor", flavorField->text());
    return fields;
}

std::optional<TunnelInformation> BuildsViewModel::tunnelTarget() const
{
    // The port alone decides whether a tunnel is wanted. The host says nothing about it, as its
    // input starts out filled with localhost.
    if (!offersTunnelSettings() || tunnelPortField->text().isEmpty())
        return std::nullopt;
    TunnelInformation tunnel;
    tunnel.port = tunnelPortField->text().toInt();
    tunnel.host = tunnelHostField->text();
    if (!tunnelRemotePortField->text().isEmpty())
        tunnel.remotePort = tunnelRemotePortField->text().toInt();
    return tunnel;
}

QCoro::Task<> BuildsViewModel::startBuild(ShowMessage showMessage)
{
    // loading_ is also the lock against a second start. It is raised before the first wait and
    // lowered in finishStart, so an early exit that leaves the model alive must go through
    // finishStart, or no further start would be possible.
    if (loading_)
        co_return;
    QPointer<BuildsViewModel> self(this);
    startCancelled_ = false;
    setLoading(true);
    // When the checks pass, this also clears messages left by an earlier start or by startAgain.
    fieldErrors_ = startChecks();
    if (fieldErrors_) {
        finishStart();
        co_return;
    }
    if (selectedBuildType_ == QLatin1String("publication")) {
        const bool accepted = co_await publicationBuildNumberAccepted();
        if (!self)
            co_return;
        if (!accepted) {
            finishStart();
            co_return;
        }
    }
    const QString folder = *folderPath_;
    // Written before the preview and the run read the folder, so both find the new file there.
    if (saveAsDefault_)
        savedSettings().write(folder);
    refreshPreview();
    const std::optional<IgnoreRules> rules = IgnoreRules::read(folder);
    // The start stops here, because packing without the rules could upload files that they are
    // meant to keep out.
    if (!rules) {
        if (showMessage)
            showMessage(L10n().buildsStartIgnoreFileUnreadable());
        finishStart();
        co_return;
    }

    auto* run = new BuildStartRun(folder, *rules, startFields(), this);
    run_ = run;
    connect(run, &BuildStartRun::progressChanged, this, &BuildsViewModel::progressChanged);
    BuildStartRun::Result result = co_await run->run();
    // A QPointer is cleared only in QObject's own destructor, so while ~BuildsViewModel runs, self
    // still tests true and leaving_ is what stops the resumed start. self comes first because
    // leaving_ can be read only while the model exists.
    if (!self || leaving_)
        co_return;
    co_await takeRunResult(std::move(result), std::move(showMessage));
}

QCoro::Task<> BuildsViewModel::takeRunResult(BuildStartRun::Result result, ShowMessage showMessage)
{
    QPointer<BuildsViewModel> self(this);
    const PackOutcome packed = result.packed.outcome;
    // Past this block the answer is known to hold a value and can be dereferenced. A cancelled
    // packing shows no message and is recorded in startCancelled_ alone.
    if (packed != PackOutcome::ready || !result.answer) {
        startCancelled_ = packed == PackOutcome::cancelled;
        if (packed == PackOutcome::tooLarge && showMessage)
            showMessage(L10n().buildsStartArchiveTooLarge());
        else if (packed == PackOutcome::failed && showMessage)
            showMessage(result.packed.unreadable ? unreadableMessage(*result.packed.unreadable)
                                                 : L10n().buildsStartPackingFailed());
        finishStart();
        co_return;
    }
    const APIResponse<Build>& response = *result.answer;
    // Once the whole archive was sent, a start without an answer may still
    // have created the build: the list tells, and the upload is never sent again.
    if (result.sentWhole && response.errorType && response.statusCode == 0) {
        fieldErrors_ = BuildErrors{};
        fieldErrors_->detail = L10n().buildsStartMayHaveStarted();
        if (refreshBuilds)
            refreshBuilds();
    } else if (result.uploadCancelled) {
        // Reached when the archive was not sent whole or a reply did come. A cancel after the last
        // byte, with an error and no status, is caught above and told as a start that may have
        // happened.
        startCancelled_ = true;
    } else if (response.hasError) {
        BuildErrors refused = BuildErrors::fromErrors(response.errors);
        if (!showsAnything(refused))
            refused.detail = unexplainedStartFailure(response);
        if (refused.application && response.isRefusal()) {
            // Fetches the list again to learn whether the refused application still exists. If it
            // does not, the selection is cleared and the message says so in place of the service's
            // words.
            const bool gone = co_await forgetApplicationIfGone();
            if (!self || leaving_)
                co_return;
            if (gone)
                refused.application = L10n().buildsStartApplicationGone();
        }
        fieldErrors_ = refused;
    } else {
        Build build = *response.data;
        build.projectFolder = folderField->text();
        // Stored under the build's key, which is where startAgain looks the folder up.
        ProjectFolders(*locator().get<Preferences>())
            .remember(build.key.value_or(QString()), *build.projectFolder);
        // Set by hand, so the detail view opens with a build in progress whatever status the
        // answer carried.
        build.statusCode = BuildStatusCode(QStringLiteral("in_progress"));
        if (openBuildDetail)
            openBuildDetail(build, tunnelTarget());
        // Opening the detail view may take the form away and this model with it, so self is tested
        // after this plain call too.
        if (!self)
            co_return;
    }
    finishStart();
}

QCoro::Task<bool> BuildsViewModel::forgetApplicationIfGone()
{
    QPointer<BuildsViewModel> self(this);
    if (!applicationsProvider_ || !selectedApplication_)
        co_return false;
    co_await applicationsProvider_->refreshApplications();
    // During the wait the provider may have gone, and the selection may have been cleared by the
    // user or by a handler of the provider's signal.
    if (!self || !applicationsProvider_ || !selectedApplication_)
        co_return false;
    const std::optional<QList<Application>>& applications = applicationsProvider_->applications();
    const QString key = selectedApplication_->key;
    // Without a list nothing is known about the application, so the selection stays. Only a list
    // that lacks the key clears it.
    if (!applications ||
        std::any_of(applications->begin(), applications->end(),
                    [&key](const Application& application) { return application.key == key; }))
        co_return false;
    clearApplication();
    co_return true;
}

std::optional<StartProgress> BuildsViewModel::progress() const
{
    if (!run_)
        return std::nullopt;
    return run_->progress();
}

void BuildsViewModel::cancelStart()
{
    // Does nothing before the run is made or after finishStart. Otherwise the start still ends by
    // way of takeRunResult, so the form unlocks there and not here.
    if (run_)
        run_->cancel();
}

void BuildsViewModel::finishStart()
{
    if (run_) {
        // The run may itself have resumed the coroutine that called this method, so it is deleted
        // from the event loop and not under its own feet.
        run_->deleteLater();
        run_ = nullptr;
    }
    // run_ is already null here, so a listener that asks for progress() gets none and not the
    // finished run's last value.
    emit progressChanged();
    setLoading(false);
}
