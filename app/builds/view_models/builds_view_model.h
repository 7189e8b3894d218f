#pragma once

#include "apple_development/models/application.h"
#include "builds/models/build.h"
#include "builds/models/build_errors.h"
#include "builds/models/start_again_settings.h"
#include "builds/models/start_options.h"
#include "builds/models/start_progress.h"
#include "builds/models/tunnel_information.h"
#include "builds/packaging/project_preview.h"
#include "builds/services/build_start_run.h"

#include <QCoroTask>
#include <QFileSystemWatcher>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ApplicationsProvider;
class DropdownOptionsModel;
class TextEditingController;
struct QuorixFileLine;
struct SavedStartSettings;

// The state of the start-build form: the settings of a build, filled from a
// project folder and edited by the user, and the rules a start checks them
// against. A start asks about a publication build number, then hands packing
// and upload to a `BuildStartRun` (progress, cancel) and opens the new
// build. Notifies `changed` on every change of the form and `progressChanged`
// as a start moves on.
class BuildsViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr const char* archiveName = BuildStartRun::archiveName;

    // Completes with true to take a folder that is not a Flutter project.
    using Confirm = std::function<QCoro::Task<bool>(QString message)>;
    using ShowMessage = std::function<void(QString message)>;

    explicit BuildsViewModel(ApplicationsProvider& applicationsProvider, QObject* parent = nullptr);
    ~BuildsViewModel() override;

    // The thirteen inputs' texts, owned here.
    TextEditingController* const folderField;
    TextEditingController* const applicationField;
    TextEditingController* const buildTypeField;
    TextEditingController* const flutterVersionField;
    TextEditingController* const minimalIosVersionField;
    TextEditingController* const appVersionField;
    TextEditingController* const buildNumberField;
    TextEditingController* const modeField;
    TextEditingController* const targetField;
    TextEditingController* const flavorField;
    TextEditingController* const tunnelPortField;
    TextEditingController* const tunnelHostField;
    TextEditingController* const tunnelRemotePortField;

    // The options of the application and Flutter version drop-downs, kept
    // up to date here: an application's value is its key, a version's the
    // version. No list (the drop-down disabled) while none is loaded or the
    // loaded one is empty.
    DropdownOptionsModel* const applicationOptions;
    DropdownOptionsModel* const flutterVersionOptions;

    // Set by the screen: asks whether to start a publication build whose build
    // number is not above the highest one published.
    std::function<QCoro::Task<bool>(qint64 entered, int highest)> confirmBuildNumber;
    // Set by the screen: opens the build just started.
    std::function<void(const Build& build, std::optional<TunnelInformation> tunnel)>
        openBuildDetail;
    // Set by the screen: fetches the builds list again (an upload whose answer
    // never came may still have started a build).
    std::function<void()> refreshBuilds;

    const std::optional<QString>& folderPath() const { return folderPath_; }
    const std::optional<Application>& selectedApplication() const { return selectedApplication_; }
    const QString& selectedBuildType() const { return selectedBuildType_; }
    const std::optional<QString>& selectedFlutterVersion() const { return selectedFlutterVersion_; }
    const QString& selectedMode() const { return selectedMode_; }
    std::optional<FlutterVersionSource> flutterVersionSource() const
    {
        return flutterVersionSource_;
    }
    const std::optional<QStringList>& flutterVersions() const { return flutterVersions_; }
    bool showClearApplication() const { return showClearApplication_; }
    bool saveAsDefault() const { return saveAsDefault_; }
    bool isPicking() const { return isPicking_; }
    bool loading() const { return loading_; }
    const std::optional<BuildErrors>& fieldErrors() const { return fieldErrors_; }
    // The applications the form offers; none while they are not loaded.
    std::optional<QList<Application>> applications() const;

    // What the chosen folder holds for upload; none while it is computed. It
    // is computed again when the folder's content changes and when a start
    // begins.
    const std::optional<ProjectPreview>& preview() const { return preview_; }
    // What a start will upload: the preview with the ".quorix" that the start
    // writes when the settings are saved as default.
    std::optional<ProjectPreview> uploadPreview() const;
    // How far the running start has come; none outside packing and upload.
    std::optional<StartProgress> progress() const;
    // Whether the last start was cancelled during packing or upload; false again
    // once the next start begins.
    bool startCancelled() const { return startCancelled_; }

    // What the user chose in the form's drop-downs; each puts the choice's
    // text into its input too.
    void selectMode(const QString& mode);
    // A version the user chose: it no longer comes from a source of its own.
    void selectFlutterVersion(const QString& version);
    void selectBuildType(const QString& buildType);
    void selectApplication(const QString& key);
    void clearApplication();
    void setDotQuorix(bool saveAsDefault);
    // Whether the advanced settings panel is open: the inputs of a closed
    // panel are not on screen, and a start does not check their format.
    void showAdvancedSettings(bool shown);
    // Whether the form offers the tunnel settings (configuration builds).
    bool offersTunnelSettings() const;

    QCoro::Task<> fetchFlutterVersions();
    QCoro::Task<> openFolder(Confirm confirm);
    // Fills the form with a finished build's settings, and its folder when this
    // computer started it and the folder is still there. The application and
    // the Flutter version are taken once their lists are loaded; one that no
    // longer exists is said at its input, as is a remembered folder now gone.
    // A folder chosen afterwards keeps these settings.
    void startAgain(const Build& build);
    QCoro::Task<> pickTargetFile();
    QCoro::Task<> startBuild(ShowMessage showMessage);
    // Stops the packing or the upload of the running start at once.
    void cancelStart();

signals:
    void changed();
    void progressChanged();
    // A tunnel input that must be fixed sits in the collapsed tunnel panel.
    void tunnelSettingsNeeded();

private:
    void notify() { emit changed(); }
    void setLoading(bool loading);
    void setPicking(bool picking);
    void refreshApplicationOptions();
    void setFlutterVersions(std::optional<QStringList> versions);

    void followApplicationText(const QString& text);
    void followBuildTypeText(const QString& text);
    void followFlutterVersionText(const QString& text);
    void followModeText(const QString& text);

    // Takes a folder the user chose or the form remembered.
    void useFolder(const QString& path, bool isFlutterProject);
    void applyQuorixLine(const QuorixFileLine& line);
    void applyRepeatedSettings();
    void takeRepeatedApplication();
    void takeRepeatedFlutterVersion();
    void setRepeatError(std::optional<QString> BuildErrors::*field, std::optional<QString> message);
    SavedStartSettings savedSettings() const;
    void watchFolder(const QString& path);
    void refreshPreview();

    // The checks of a start on the current values, none when all pass.
    std::optional<BuildErrors> startChecks();
    // The format checks of the advanced settings, while they are on screen.
    void checkFormats(BuildErrors& checks) const;
    QCoro::Task<bool> publicationBuildNumberAccepted();
    QList<std::pair<QString, QJsonValue>> startFields() const;
    std::optional<TunnelInformation> tunnelTarget() const;
    // After a refusal about the application: fetches the applications again
    // and, when the chosen one is no longer among them, clears the choice.
    // Whether it did.
    QCoro::Task<bool> forgetApplicationIfGone();
    // Turns the run's end into the form's state: a message, field errors or
    // the new build opened.
    QCoro::Task<> takeRunResult(BuildStartRun::Result result, ShowMessage showMessage);
    void finishStart();

    QPointer<ApplicationsProvider> applicationsProvider_;
    std::optional<QString> folderPath_;
    std::optional<Application> selectedApplication_;
    QString selectedBuildType_ = QStringLiteral("configuration");
    std::optional<QString> selectedFlutterVersion_;
    QString selectedMode_ = QStringLiteral("release");
    std::optional<FlutterVersionSource> flutterVersionSource_;
    std::optional<QStringList> flutterVersions_;
    bool showClearApplication_ = false;
    bool saveAsDefault_ = false;
    bool isPicking_ = false;
    bool loading_ = false;
    std::optional<BuildErrors> fieldErrors_;
    bool advancedSettingsShown_ = false;
    // The build being started again: its application and Flutter version are
    // taken once their lists arrive, and all its settings again over those of
    // the first folder chosen.
    std::optional<StartAgainSettings> repeated_;
    bool repeatOnFolder_ = false;
    bool repeatedApplicationPending_ = false;
    bool repeatedFlutterVersionPending_ = false;

    std::optional<ProjectPreview> preview_;
    std::shared_ptr<std::atomic<bool>> previewCancel_;

    QPointer<BuildStartRun> run_;
    bool startCancelled_ = false;
    bool leaving_ = false; // being destroyed
    QFileSystemWatcher folderWatcher_;
    QTimer folderSettled_;
};
