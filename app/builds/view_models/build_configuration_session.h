#pragma once

#include "builds/models/build_connect_model.h"
#include "builds/models/code_download_status.h"
#include "builds/models/patch_status.h"
#include "builds/models/tunnel_information.h"
#include "builds/models/tunnel_state.h"
#include "builds/services/git_patch.h"
#include "commons/http/api_request.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class SshTunnel;

// The remote session of a configuration build, as the build detail screen runs
// it: the connection details of the machine, the SSH tunnel with its remote
// port forward, the RustDesk start, and, once the build is stopped, the patch
// and code downloads and the patch applied with git. It notifies with changed().
class BuildConfigurationSession : public QObject {
    Q_OBJECT
public:
    // Asks the user to confirm a patch that changes these files of the folder.
    using ConfirmPatch =
        std::function<QCoro::Task<bool>(QList<PatchFileChange> files, QString folder)>;
    // Shows the credentials for a manual connection.
    using ShowCredentials = std::function<void(const BuildConnectModel& details)>;

    // `projectFolder` is empty for a build opened from the builds list; the
    // folder is then asked for at the first download.
    BuildConfigurationSession(QString buildKey, QString projectFolder,
                              std::optional<TunnelInformation> tunnelInformation,
                              QObject* parent = nullptr);
    ~BuildConfigurationSession() override;

    void setConfirmPatch(ConfirmPatch confirm) { confirmPatch_ = std::move(confirm); }
    // Shortens the tunnel's keep-alive interval (tests).
    void setKeepAliveInterval(std::chrono::milliseconds interval) { keepAliveInterval_ = interval; }

    bool isConnecting() const { return isConnecting_; }
    const std::optional<BuildConnectModel>& connectionDetails() const { return connectionDetails_; }
    SshTunnel* sshClient() const { return sshClient_.get(); }
    // The tunnel's state: of the open tunnel, else of the last one; none before
    // any tunnel was opened.
    std::optional<TunnelState> tunnelState() const;
    PatchStatus patchStatus() const { return patchStatus_; }
    const QString& patchFilePath() const { return patchFilePath_; }
    CodeDownloadStatus codeDownloadStatus() const { return codeDownloadStatus_; }
    // Bytes of the running patch or code download received so far; none
    // arrived yet while the service prepares the file.
    qint64 patchBytesReceived() const { return patchBytesReceived_; }
    qint64 codeBytesReceived() const { return codeBytesReceived_; }
    const QString& projectFolder() const { return projectFolder_; }

    QCoro::Task<> buildConnect();
    QCoro::Task<> openSshTunnel(QString localHost, int localPort, QString sshHost, QString password,
                                int sshPort, int remotePort);
    QCoro::Task<> closeSshTunnel();
    QCoro::Task<> startRustdesk(ShowCredentials showCredentials);
    bool startRustdeskFromComputer();
    QCoro::Task<> downloadPatch();
    QCoro::Task<> applyPatch();
    QCoro::Task<> downloadCode();

signals:
    void changed();

private:
    QCoro::Task<bool> fetchConnectionDetails();
    QCoro::Task<bool> ensureProjectFolder();
    void onTunnelStateChanged();
    // Field errors as toasts, or the detail when the service named no field.
    void showDownloadFailure(const QMap<QString, QString>& errors, const QString& detail);
    // Counts a download's bytes into `received`, notifying when the first arrive.
    APIRequest::DownloadProgress countInto(qint64& received);

    QString buildKey_;
    QString projectFolder_;
    bool startedHere_;
    std::optional<TunnelInformation> tunnelInformation_;
    ConfirmPatch confirmPatch_;
    std::chrono::milliseconds keepAliveInterval_{10000};

    bool isConnecting_ = false;
    std::optional<BuildConnectModel> connectionDetails_;
    std::unique_ptr<SshTunnel> sshClient_;
    std::optional<TunnelState> lastTunnelState_;
    PatchStatus patchStatus_ = PatchStatus::nothing;
    QString patchFilePath_;
    CodeDownloadStatus codeDownloadStatus_ = CodeDownloadStatus::nothing;
    qint64 patchBytesReceived_ = 0;
    qint64 codeBytesReceived_ = 0;
};
