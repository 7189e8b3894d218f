#include "builds/view_models/builds_view_model.h"

#include "apple_development/provider/applications_provider.h"
#include "apple_development/services/application_services.h"
#include "builds/builds_log.h"
#include "builds/packaging/ignore_rules.h"
#include "builds/packaging/pubspec_version.h"
#include "builds/packaging/quorix_file.h"
#include "builds/packaging/start_settings_rules.h"
#include "builds/services/build_services.h"
#include "commons/forms/input_validation.h"
#include "commons/forms/text_editing_controller.h"
#include "commons/http/transfer_cancel.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/file_dialogs.h"
#include "platform/notifications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int packingPollInterval = 50; // ms
constexpr int folderSettleTime = 300; // ms

const QString notFlutterProject =
    QStringLiteral("The selected directory does not appear to be a flutter project");
const QString archiveTooLarge = QStringLiteral(
    "Zipped directory size exceeds 500MB, very large applications are not supported by Quorix. "
    "Make sure "
    "that all files and directories not needed to build are listed in .quorixignore");

QString applicationText(const Application& application)
{
    return application.name + QStringLiteral(" (") + application.key + QLatin1Char(')');
}

// The standard message of a number input holding something else, none when fine.
std::optional<QString> numberError(const QString& text)
{
    return builtInValidationError(text, false, {}, KeyboardType::number);
}

// What the form's detail line says about a start that failed without a message
// under an input: the service's own words, else why no answer came.
QString unexplainedStartFailure(const APIResponse<Build>& response)
{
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
    return errors != BuildErrors{};
}

void deleteArchive(const QString& path)
{
    if (QFile::exists(path) && QFile::remove(path))
        qCInfo(lcBuilds) << "Zip file deleted.";
    else
        qCInfo(lcBuilds) << "Zip file does not exist.";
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
    , applicationsProvider_(&applicationsProvider)
{
    connect(applicationField, &TextEditingController::textChanged, this,
            &BuildsViewModel::followApplicationText);
    connect(buildTypeField, &TextEditingController::textChanged, this,
            &BuildsViewModel::followBuildTypeText);
    connect(flutterVersionField, &TextEditingController::textChanged, this,
            &BuildsViewModel::followFlutterVersionText);
    connect(modeField, &TextEditingController::textChanged, this, &BuildsViewModel::followModeText);
    // The application input offers the shared list as it arrives.
    connect(&applicationsProvider, &ApplicationsProvider::changed, this, &BuildsViewModel::notify);
    packingPoll_.setInterval(packingPollInterval);
    connect(&packingPoll_, &QTimer::timeout, this, &BuildsViewModel::showPackingProgress);
    // A folder whose content changes is listed again once it has settled; a
    // running start lists it itself when it begins.
    folderSettled_.setSingleShot(true);
    folderSettled_.setInterval(folderSettleTime);
    connect(&folderWatcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!loading_)
            folderSettled_.start();
    });
    connect(&folderSettled_, &QTimer::timeout, this, &BuildsViewModel::refreshPreview);
    fetchFlutterVersions();
    // The applications may have changed elsewhere since the list was fetched.
    applicationsProvider.refreshApplications();
}

BuildsViewModel::~BuildsViewModel()
{
    // A start or preview still running stops; its thread deletes what it wrote.
    // An aborted upload resumes the start at once, inside this destructor:
    // it must neither notify nor go on.
    leaving_ = true;
    blockSignals(true);
    if (previewCancel_)
        *previewCancel_ = true;
    if (packing_)
        packing_->cancel = true;
    if (upload_)
        upload_->cancel();
}

std::optional<QList<Application>> BuildsViewModel::applications() const
{
    if (!applicationsProvider_)
        return std::nullopt;
    return applicationsProvider_->applications();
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

void BuildsViewModel::setSelectedMode(const QString& mode)
{
    selectedMode_ = mode;
    notify();
}

void BuildsViewModel::setSelectedFlutterVersion(std::optional<QString> version)
{
    selectedFlutterVersion_ = std::move(version);
    flutterVersionSource_.reset();
    notify();
}

void BuildsViewModel::setSelectedBuildType(const QString& buildType)
{
    selectedBuildType_ = buildType;
    notify();
}

void BuildsViewModel::setSelectedApplication(std::optional<Application> application)
{
    selectedApplication_ = std::move(application);
    notify();
}

void BuildsViewModel::clearApplication()
{
    applicationField->setText({});
    showClearApplication_ = false;
    setSelectedApplication(std::nullopt);
}

void BuildsViewModel::setDotQuorix(bool saveAsDefault)
{
    saveAsDefault_ = saveAsDefault;
    notify();
}

void BuildsViewModel::followApplicationText(const QString& text)
{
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
    if (flutterVersions_ && flutterVersions_->contains(text))
        selectedFlutterVersion_ = text;
    else
        selectedFlutterVersion_.reset();
}

QCoro::Task<> BuildsViewModel::fetchFlutterVersions()
{
    QPointer<BuildsViewModel> self(this);
    flutterVersions_.reset();
    notify();
    const APIResponse<QStringList> response = co_await BuildServices::getFlutterVersionList();
    if (!self)
        co_return;
    if (response.hasError) {
        qCWarning(lcBuilds).noquote() << "Flutter Version list not retrieved" << response.detail;
        locator().get<Notifications>()->showErrorToast(response.detail,
                                                       Notifications::errorDuration);
        flutterVersions_ = QStringList();
    } else {
        flutterVersions_ = response.data;
    }
    notify();
}

QCoro::Task<> BuildsViewModel::openFolder(Confirm confirm)
{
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
    const QString path = QDir::cleanPath(*chosen);
    const bool isFlutterProject = QFileInfo::exists(path + QStringLiteral("/pubspec.yaml"));
    if (!isFlutterProject) {
        bool forced = false;
        if (confirm)
            forced = co_await confirm(notFlutterProject);
        if (!self)
            co_return;
        if (!forced) {
            setPicking(false);
            co_return;
        }
    }
    const QString quorixFile = path + QStringLiteral("/.quorix");
    if (QFileInfo::exists(quorixFile))
        readQuorixFile(quorixFile);
    if (!selectedFlutterVersion_ && flutterVersions_ && !flutterVersions_->isEmpty()) {
        flutterVersionField->setText(flutterVersions_->first());
        selectedFlutterVersion_ = flutterVersions_->first();
        notify();
        flutterVersionSource_ = FlutterVersionSource::lastAvailableVersion;
    }
    if (isFlutterProject)
        readPubspecFile(path);
    if (targetField->text().isEmpty())
        targetField->setText(QStringLiteral("lib/main.dart"));
    if (!QFileInfo(path + QLatin1Char('/') + targetField->text()).isFile())
        targetField->setText({});
    folderPath_ = path;
    folderField->setText(path);
    setPicking(false);
    watchFolder(path);
    refreshPreview();
}

void BuildsViewModel::readQuorixFile(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcBuilds).noquote() << "Cannot read" << filePath << file.errorString();
        return;
    }
    for (const QuorixFileLine& line : QuorixFile::parse(QString::fromUtf8(file.readAll())))
        applyQuorixLine(line);
    notify();
}

void BuildsViewModel::applyQuorixLine(const QuorixFileLine& line)
{
    const QString& key = line.key;
    const QString& value = line.value;
    if (key == QLatin1String("app-key")) {
        const auto list = applications();
        if (!list)
            return;
        for (const Application& application : *list) {
            if (application.key == value) {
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
        qCWarning(lcBuilds).noquote()
            << QStringLiteral("Warning: unknown option '%1' in .quorix").arg(key);
    }
}

void BuildsViewModel::readPubspecFile(const QString& folder)
{
    QFile file(folder + QStringLiteral("/pubspec.yaml"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const PubspecVersion version = PubspecVersion::parse(file.readAll());
    if (version.appVersion)
        appVersionField->setText(*version.appVersion);
    if (version.buildNumber)
        buildNumberField->setText(*version.buildNumber);
    notify();
}

void BuildsViewModel::writeQuorixFile(const QString& filePath) const
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(quorixFileText().toUtf8()) < 0 ||
        !file.commit())
        qCWarning(lcBuilds).noquote() << "Cannot write" << filePath << file.errorString();
}

std::optional<ProjectPreview> BuildsViewModel::uploadPreview() const
{
    if (preview_ && saveAsDefault_)
        return preview_->withQuorixFile(quorixFileText().toUtf8().size());
    return preview_;
}

QString BuildsViewModel::quorixFileText() const
{
    QList<QuorixFileLine> lines;
    const auto add = [&lines](const char* key, const QString& value) {
        lines.append({QLatin1String(key), value});
    };
    const auto addInteger = [&add](const char* key, const QString& text) {
        if (const auto number = parseInteger(text))
            add(key, QString::number(*number));
    };
    const auto addText = [&add](const char* key, const QString& text) {
        if (!text.isEmpty())
            add(key, text);
    };
    if (selectedApplication_)
        add("app-key", selectedApplication_->key);
    add("build-type", selectedBuildType_);
    addText("flutter", flutterVersionField->text());
    addText("minimal-ios-version", minimalIosVersionField->text());
    addText("app-version", appVersionField->text());
    addInteger("build-number", buildNumberField->text());
    add("mode", selectedMode_);
    addText("target", targetField->text());
    addText("flavor", flavorField->text());
    addInteger("tunnel-port", tunnelPortField->text());
    addText("tunnel-host", tunnelHostField->text());
    addInteger("tunnel-remote-port", tunnelRemotePortField->text());
    return QuorixFile::compose(lines);
}

void BuildsViewModel::watchFolder(const QString& path)
{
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
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    previewCancel_ = cancel;
    preview_.reset();
    previewLoading_ = true;
    notify();
    [](QPointer<BuildsViewModel> self, QString folder,
       std::shared_ptr<std::atomic<bool>> cancel) -> QCoro::Task<> {
        const ProjectPreview preview = co_await ProjectPreview::compute(folder, cancel);
        if (!self || *cancel)
            co_return;
        self->preview_ = preview;
        self->previewLoading_ = false;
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
    if (chosen && chosen->startsWith(folder) && chosen->size() > folder.size())
        targetField->setText(chosen->mid(folder.size()));
    setPicking(false);
}

std::optional<BuildErrors> BuildsViewModel::startChecks()
{
    const bool configuration = selectedBuildType_ == QLatin1String("configuration");
    const L10n l10n;
    BuildErrors checks;
    if (!folderPath_)
        checks.folder = l10n.buildsStartFormFolderValidator();
    if (!configuration && !selectedApplication_)
        checks.application = l10n.buildsStartFormApplicationValidator();
    if (!labelOf(buildTypeMap(), selectedBuildType_))
        checks.buildType = l10n.buildsStartFormBuildTypeValidator();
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
        co_return false;
    }
    const std::optional<qint64> entered = parseInteger(buildNumberField->text());
    const std::optional<int> highest = *response.data;
    if (!entered || !highest || *entered > *highest || !confirmBuildNumber)
        co_return true;
    const bool confirmed = co_await confirmBuildNumber(*entered, *highest);
    co_return self&& confirmed;
}

QList<std::pair<QString, QJsonValue>> BuildsViewModel::startFields() const
{
    QList<std::pair<QString, QJsonValue>> fields;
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
    if (const auto buildNumber = parseInteger(buildNumberField->text()))
        fields.append({QStringLiteral("build_number"), *buildNumber});
    fields.append({QStringLiteral("mode"), selectedMode_});
    addText("target", targetField->text());
    addText("flavor", flavorField->text());
    return fields;
}

std::optional<TunnelInformation> BuildsViewModel::tunnelTarget() const
{
    if (selectedBuildType_ != QLatin1String("configuration") || tunnelPortField->text().isEmpty())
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
    if (loading_)
        co_return;
    QPointer<BuildsViewModel> self(this);
    startCancelled_ = false;
    setLoading(true);
    const std::optional<BuildErrors> checks = startChecks();
    fieldErrors_.reset();
    const bool valid = !validateForm || validateForm();
    if (!valid || checks) {
        fieldErrors_ = checks;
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
    if (saveAsDefault_)
        writeQuorixFile(folder + QStringLiteral("/.quorix"));
    refreshPreview();
    const std::optional<IgnoreRules> rules = IgnoreRules::read(folder);
    if (!rules) {
        if (showMessage)
            showMessage(L10n().buildsStartIgnoreFileUnreadable());
        finishStart();
        co_return;
    }

    const QString archive = folder + QLatin1Char('/') + QLatin1String(archiveName);
    auto packing = std::make_shared<ProjectPacking::State>();
    packing_ = packing;
    progress_ = StartProgress{};
    packingPoll_.start();
    emit progressChanged();
    const PackResult packed = co_await ProjectPacking::run(folder, *rules, archive,
                                                           ProjectArchiver::defaultLimit, packing);
    if (!self) {
        if (packed.outcome == PackOutcome::ready)
            deleteArchive(archive);
        co_return;
    }
    packingPoll_.stop();
    packing_.reset();
    if (packed.outcome != PackOutcome::ready) {
        startCancelled_ = packed.outcome == PackOutcome::cancelled;
        if (packed.outcome == PackOutcome::tooLarge && showMessage)
            showMessage(archiveTooLarge);
        else if (packed.outcome == PackOutcome::failed && showMessage)
            showMessage(packed.unreadable ? unreadableMessage(*packed.unreadable)
                                          : L10n().buildsStartPackingFailed());
        finishStart();
        co_return;
    }

    auto* upload = new TransferCancel(this);
    upload_ = upload;
    progress_ =
        StartProgress{StartProgress::Phase::uploading, 0, 0, 0, QFileInfo(archive).size(), 0};
    uploadClock_.start();
    emit progressChanged();
    APIRequest::UploadProgress reporting{
        this, [this](qint64 sent, qint64 total) { showUploadProgress(sent, total); }, upload};
    const APIResponse<Build> response =
        co_await BuildServices::buildStart(archive, startFields(), reporting);
    deleteArchive(archive);
    if (!self || leaving_)
        co_return;
    const bool cancelled = upload->isCancelled();
    upload->deleteLater();
    // Once the whole archive was sent, a start without an answer may still
    // have created the build: the list tells, and the upload is never sent again.
    const bool uploaded = progress_ && progress_->phase == StartProgress::Phase::waiting;
    if (uploaded && response.errorType && response.statusCode == 0) {
        fieldErrors_ = BuildErrors{};
        fieldErrors_->detail = L10n().buildsStartMayHaveStarted();
        if (refreshBuilds)
            refreshBuilds();
    } else if (cancelled) {
        startCancelled_ = true;
        finishStart();
        co_return;
    } else if (response.hasError) {
        BuildErrors refused = BuildErrors::fromErrors(response.errors);
        if (!showsAnything(refused))
            refused.detail = unexplainedStartFailure(response);
        if (refused.application && response.isRefusal()) {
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
        build.statusCode = QStringLiteral("in_progress");
        if (openBuildDetail)
            openBuildDetail(build, tunnelTarget());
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
    if (!self || !applicationsProvider_ || !selectedApplication_)
        co_return false;
    const std::optional<QList<Application>>& applications = applicationsProvider_->applications();
    const QString key = selectedApplication_->key;
    if (!applications || std::any_of(applications->begin(), applications->end(),
                                     [&key](const Application& application) { return application.key == key; }))
        co_return false;
    clearApplication();
    co_return true;
}

void BuildsViewModel::showPackingProgress()
{
    if (!packing_ || !progress_)
        return;
    const PackProgress packed = packing_->progress();
    progress_->filesDone = packed.filesDone;
    progress_->fileCount = packed.fileCount;
    progress_->bytesDone = packed.bytesDone;
    progress_->totalBytes = packed.totalBytes;
    emit progressChanged();
}

void BuildsViewModel::showUploadProgress(qint64 sent, qint64 total)
{
    if (!progress_ || progress_->phase != StartProgress::Phase::uploading)
        return;
    progress_->bytesDone = sent;
    if (total > 0)
        progress_->totalBytes = total;
    if (total > 0 && sent >= total)
        progress_->phase = StartProgress::Phase::waiting;
    const qint64 elapsed = std::max<qint64>(1, uploadClock_.elapsed());
    progress_->bytesPerSecond = sent * 1000 / elapsed;
    emit progressChanged();
}

void BuildsViewModel::cancelStart()
{
    if (packing_)
        packing_->cancel = true;
    if (upload_)
        upload_->cancel();
}

void BuildsViewModel::finishStart()
{
    packingPoll_.stop();
    progress_.reset();
    emit progressChanged();
    setLoading(false);
}
