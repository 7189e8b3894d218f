#pragma once

#include "apple_development/models/application.h"
#include "builds/models/build.h"
#include "builds/models/build_errors.h"
#include "builds/models/start_options.h"
#include "builds/models/start_progress.h"
#include "builds/models/tunnel_information.h"
#include "builds/packaging/project_packing.h"
#include "builds/packaging/project_preview.h"

#include <QCoroTask>
#include <QElapsedTimer>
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
class TextEditingController;
class TransferCancel;
struct QuorixFileLine;

// State of the start-build form: the settings of a build, filled from a
// project folder and edited by the user, and the start itself (checks, the
// publication build-number question, packing, upload, opening the new build).
// Packing and upload run off the UI thread with their progress and can be
// cancelled. Notifies `changed` on every change of the form and
// `progressChanged` as a start moves on.
class BuildsViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr const char* archiveName = ".app.zip";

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

    // Set by the screen: checks the inputs on screen and shows their messages.
    std::function<bool()> validateForm;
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

    // What the chosen folder will upload; none while it is computed.
    const std::optional<ProjectPreview>& preview() const { return preview_; }
    bool previewLoading() const { return previewLoading_; }
    // How far the running start has come; none outside packing and upload.
    const std::optional<StartProgress>& progress() const { return progress_; }

    void setSelectedMode(const QString& mode);
    // A version the user chose: it no longer comes from a source of its own.
    void setSelectedFlutterVersion(std::optional<QString> version);
    void setSelectedBuildType(const QString& buildType);
    void setSelectedApplication(std::optional<Application> application);
    void clearApplication();
    void setDotQuorix(bool saveAsDefault);

    QCoro::Task<> fetchFlutterVersions();
    QCoro::Task<> openFolder(Confirm confirm);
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

    void followApplicationText(const QString& text);
    void followBuildTypeText(const QString& text);
    void followFlutterVersionText(const QString& text);
    void followModeText(const QString& text);

    void readQuorixFile(const QString& filePath);
    void applyQuorixLine(const QuorixFileLine& line);
    void readPubspecFile(const QString& folder);
    void writeQuorixFile(const QString& filePath) const;
    void refreshPreview();

    // The checks of a start on the current values, none when all pass.
    std::optional<BuildErrors> startChecks();
    QCoro::Task<bool> publicationBuildNumberAccepted();
    QList<std::pair<QString, QJsonValue>> startFields() const;
    std::optional<TunnelInformation> tunnelTarget() const;
    void showPackingProgress();
    void showUploadProgress(qint64 sent, qint64 total);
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

    std::optional<ProjectPreview> preview_;
    bool previewLoading_ = false;
    std::shared_ptr<std::atomic<bool>> previewCancel_;

    std::optional<StartProgress> progress_;
    std::shared_ptr<ProjectPacking::State> packing_;
    QPointer<TransferCancel> upload_;
    bool leaving_ = false; // being destroyed
    QTimer packingPoll_;
    QElapsedTimer uploadClock_;
};
