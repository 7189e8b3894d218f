/*
 * Runs the remote side of a configuration build as coroutines that share one object's state and
 * report through changed(). buildConnect and startRustdesk fetch the machine's connection details
 * under one busy flag; the first then opens an SSH tunnel, the second starts RustDesk or hands the
 * details to a callback. The tunnel lives in sshClient_ and leaves its state in lastTunnelState_
 * when it is closed. The patch and code downloads move through status values that also keep a
 * second run out, and applyPatch needs the path that a successful downloadPatch stored.
 */
#include "builds/view_models/build_configuration_session.h"

#include "builds/models/forwarded_remote_port.h"
#include "builds/models/rustdesk_address.h"
#include "builds/services/build_configuration_services.h"
#include "builds/services/host_key_pins.h"
#include "builds/services/ssh_tunnel.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/file_dialogs.h"
#include "platform/notifications.h"
#include "platform/preferences.h"
#include "platform/process_runner.h"
#include "platform/url_opener.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcConfiguration, "quorix.builds.session")

namespace {

const QString patchFileName = QStringLiteral("quorix.patch");
const QString codeFileName = QStringLiteral("source.zip");

Notifications& notifications()
{
    return *locator().get<Notifications>();
}

} // namespace

// startedHere_ is read from projectFolder_ after the parameter was moved into it, which relies on
// projectFolder_ being declared first in the class. It is fixed here, so a folder chosen later in
// ensureProjectFolder does not make a build opened from the list count as started here.
BuildConfigurationSession::BuildConfigurationSession(
    QString buildKey, QString projectFolder, std::optional<TunnelInformation> tunnelInformation,
    QObject* parent)
    : QObject(parent)
    , buildKey_(std::move(buildKey))
    , projectFolder_(std::move(projectFolder))
    , startedHere_(!projectFolder_.isEmpty())
    , tunnelInformation_(std::move(tunnelInformation))
{
    setObjectName(QStringLiteral("buildConfigurationSession"));
}

BuildConfigurationSession::~BuildConfigurationSession() = default;

// While closeSshTunnel waits, sshClient_ is already empty, so callers see the state that was saved
// before the close.
std::optional<TunnelState> BuildConfigurationSession::tunnelState() const
{
    if (sshClient_)
        return sshClient_->state();
    return lastTunnelState_;
}

// Returns false on a service error and also when the session is gone. After a failure the details
// of an earlier fetch stay in place.
QCoro::Task<bool> BuildConfigurationSession::fetchConnectionDetails()
{
    // The session can be deleted while a coroutine waits. The guard and the copied key live in the
    // coroutine frame and stay valid then, but a member may be touched after a co_await only once
    // the guard was tested. The other coroutines here follow the same pattern.
    QPointer<BuildConfigurationSession> self(this);
    const QString key = buildKey_;
    const auto response = co_await BuildConfigurationServices::buildConnect(key);
    if (!self)
        co_return false;
    if (response.hasError) {
        notifications().showErrorToast(response.detail.isEmpty() ? L10n().buildDetailConnectError()
                                                                 : response.detail,
                                       Notifications::errorDuration);
        co_return false;
    }
    connectionDetails_ = response.data;
    co_return true;
}

QCoro::Task<> BuildConfigurationSession::buildConnect()
{
    // The flag is shared with startRustdesk, so a call to either is dropped while one of them is
    // still fetching.
    if (isConnecting_)
        co_return;
    QPointer<BuildConfigurationSession> self(this);
    isConnecting_ = true;
    emit changed();
    const bool fetched = co_await fetchConnectionDetails();
    if (!self)
        co_return;
    // Without tunnel information the details are still fetched and kept, but no tunnel opens. The
    // task is not awaited, so isConnecting_ can drop while openSshTunnel is still closing an older
    // tunnel.
    if (fetched && tunnelInformation_) {
        const BuildConnectModel& details = *connectionDetails_;
        openSshTunnel(tunnelInformation_->host, tunnelInformation_->port, details.hostIp,
                      details.password, details.sshPort, forwardedRemotePort(*tunnelInformation_));
    }
    isConnecting_ = false;
    emit changed();
}

QCoro::Task<> BuildConfigurationSession::openSshTunnel(QString localHost, int localPort,
                                                       QString sshHost, QString password,
                                                       int sshPort, int remotePort)
{
    QPointer<BuildConfigurationSession> self(this);
    // The old tunnel must finish closing before a new one is created, since both may be given the
    // same local port.
    if (sshClient_) {
        co_await closeSshTunnel();
        if (!self)
            co_return;
    }
    HostKeyPins pins(*locator().get<Preferences>());
    SshTunnelSettings settings;
    settings.localHost = localHost;
    settings.localPort = localPort;
    settings.sshHost = sshHost;
    settings.sshPort = sshPort;
    settings.password = password;
    settings.remotePort = remotePort;
    settings.pinnedHostKey = pins.pinned(buildKey_);
    settings.keepAliveInterval = keepAliveInterval_;
    sshClient_ = std::make_unique<SshTunnel>(settings);
    // Connected before open(), so that a state change raised during that call is not missed.
    connect(sshClient_.get(), &SshTunnel::stateChanged, this,
            &BuildConfigurationSession::onTunnelStateChanged);
    // The fingerprint is stored under the build key, so the next tunnel of the same build is given
    // it as its pinned key.
    connect(sshClient_.get(), &SshTunnel::hostKeyAccepted, this,
            [this](const QString& fingerprint) {
                HostKeyPins(*locator().get<Preferences>()).pin(buildKey_, fingerprint);
            });
    sshClient_->open();
    emit changed();
}

void BuildConfigurationSession::onTunnelStateChanged()
{
    emit changed();
    // Closing moves the tunnel out of sshClient_, so state changes it raises while closing fail
    // this test and do not start another close.
    if (sshClient_ && sshClient_->state().phase == TunnelState::Phase::failed)
        closeSshTunnel();
}

QCoro::Task<> BuildConfigurationSession::closeSshTunnel()
{
    if (!sshClient_)
        co_return;
    QPointer<BuildConfigurationSession> self(this);
    // Taken out first, so that a second close meanwhile finds nothing to close.
    std::unique_ptr<SshTunnel> closing = std::move(sshClient_);
    // Saved before the wait so that tunnelState() has an answer meanwhile. It is read again
    // afterwards unless it was failed: a failed tunnel keeps showing its failure, while one closed
    // from another phase shows what close() left.
    lastTunnelState_ = closing->state();
    co_await closing->close();
    if (!self)
        co_return;
    if (lastTunnelState_->phase != TunnelState::Phase::failed)
        lastTunnelState_ = closing->state();
    emit changed();
}

// False means that RustDesk was not opened, and startRustdesk then falls back to showing the
// credentials. That is the outcome for a build opened from the list, before any details were
// fetched, or when the system cannot open the address.
bool BuildConfigurationSession::startRustdeskFromComputer()
{
    if (!startedHere_ || !connectionDetails_)
        return false;
    const QUrl address =
        rustdeskAddress(connectionDetails_->rustdeskId, connectionDetails_->rustdeskPassword);
    const auto opener = locator().get<UrlOpener>();
    return opener->canOpen(address) && opener->open(address);
}

QCoro::Task<> BuildConfigurationSession::startRustdesk(ShowCredentials showCredentials)
{
    if (isConnecting_)
        co_return;
    QPointer<BuildConfigurationSession> self(this);
    isConnecting_ = true;
    emit changed();
    const bool fetched = co_await fetchConnectionDetails();
    if (!self)
        co_return;
    if (fetched && !startRustdeskFromComputer() && showCredentials)
        showCredentials(*connectionDetails_);
    isConnecting_ = false;
    emit changed();
}

// The folder the patch and the code go to: the build's project folder, or for
// a build opened from the list the one the user chooses at the first download.
QCoro::Task<bool> BuildConfigurationSession::ensureProjectFolder()
{
    if (!projectFolder_.isEmpty())
        co_return true;
    QPointer<BuildConfigurationSession> self(this);
    const QString title = L10n().buildDetailChooseProjectFolder();
    const auto chosen = co_await locator().get<FileDialogs>()->pickFolder(title);
    // A dismissed dialog leaves projectFolder_ empty, so the next download asks again. A chosen
    // folder is kept for later downloads and for applyPatch.
    if (!self || !chosen)
        co_return false;
    projectFolder_ = *chosen;
    co_return true;
}

// Two field errors give two toasts and leave the detail unshown; an empty map gives one toast with
// the detail.
void BuildConfigurationSession::showDownloadFailure(const QMap<QString, QString>& errors,
                                                    const QString& detail)
{
    for (const QString& message : errors)
        notifications().showTextToast(L10n().buildDetailErrorToast(message),
                                      Notifications::defaultDuration);
    if (errors.isEmpty())
        notifications().showErrorToast(detail, Notifications::errorDuration);
}

// The argument must be a member of this object: the callback keeps a reference to it and relies on
// the guard to know that it still exists.
APIRequest::DownloadProgress BuildConfigurationSession::countInto(qint64& received)
{
    received = 0;
    QPointer<BuildConfigurationSession> self(this);
    return [self, &received](qint64 bytes) {
        if (!self)
            return;
        // With reports of 4096 and then 9000 bytes, changed() is emitted at 4096 alone, because
        // the count is no longer 0 at the second.
        const bool first = received == 0;
        received = bytes;
        if (first)
            emit self->changed();
    };
}

QCoro::Task<> BuildConfigurationSession::downloadPatch()
{
    if (patchStatus_ != PatchStatus::nothing)
        co_return;
    QPointer<BuildConfigurationSession> self(this);
    // Set before the folder is asked for, so a second call while the dialog is open is turned away
    // by the test above.
    patchStatus_ = PatchStatus::downloading;
    emit changed();
    qCDebug(lcConfiguration) << "download patch";
    const bool hasFolder = co_await ensureProjectFolder();
    if (!self)
        co_return;
    if (!hasFolder) {
        patchStatus_ = PatchStatus::nothing;
        emit changed();
        co_return;
    }
    const QString key = buildKey_;
    const QString path = QDir(projectFolder_).filePath(patchFileName);
    const auto response = co_await BuildConfigurationServices::downloadPatch(
        key, path, countInto(patchBytesReceived_));
    if (!self)
        co_return;
    if (response.hasError) {
        showDownloadFailure(response.errors, response.detail);
        // An answer that there is no patch ends in errorDownload, from which this method does not
        // start again. Other failures go back to nothing, so the download can be repeated.
        const bool noPatch = response.errors.value(QStringLiteral("non_field_errors"))
                                 .contains(QStringLiteral("no patch"));
        patchStatus_ = noPatch ? PatchStatus::errorDownload : PatchStatus::nothing;
    } else {
        patchFilePath_ = path;
        qCDebug(lcConfiguration).noquote() << "patchFilePath:" << path;
        notifications().showToast(L10n().buildDetailPatchDownloaded(), {},
                                  Notifications::Kind::information, Notifications::defaultDuration);
        patchStatus_ = PatchStatus::downloaded;
    }
    emit changed();
}

QCoro::Task<> BuildConfigurationSession::applyPatch()
{
    if (patchStatus_ != PatchStatus::downloaded || patchFilePath_.isEmpty())
        co_return;
    QPointer<BuildConfigurationSession> self(this);
    patchStatus_ = PatchStatus::applying;
    emit changed();
    qCDebug(lcConfiguration) << "apply patch";

    GitPatch git(*locator().get<ProcessRunner>(), projectFolder_, patchFilePath_);
    const auto inspected = co_await git.inspect();
    if (!self)
        co_return;
    // Stays empty on success; a message from either inspect() or apply() ends up here and is
    // reported in one place below.
    std::optional<QString> failure;
    if (const auto* message = std::get_if<QString>(&inspected)) {
        failure = *message;
    } else {
        const auto files = std::get<QList<PatchFileChange>>(inspected);
        const QString folder = projectFolder_;
        bool confirmed = true;
        // Without a callback the patch is applied unasked. The file list and folder are local
        // copies, so they last through the wait for the answer.
        if (confirmPatch_)
            confirmed = co_await confirmPatch_(files, folder);
        if (!self)
            co_return;
        // Declining is no failure: the patch returns to downloaded and can be applied later,
        // whereas errorApply does not pass the test at the top.
        if (!confirmed) {
            patchStatus_ = PatchStatus::downloaded;
            emit changed();
            co_return;
        }
        failure = co_await git.apply();
        if (!self)
            co_return;
    }
    if (failure) {
        qCWarning(lcConfiguration).noquote() << "git apply failed:" << *failure;
        notifications().showRedToast(L10n().buildDetailErrorToast(*failure),
                                     Notifications::errorDuration);
        patchStatus_ = PatchStatus::errorApply;
    } else {
        qCDebug(lcConfiguration) << "Patch applied";
        notifications().showToast(L10n().buildDetailPatchApplied(), {},
                                  Notifications::Kind::information, Notifications::defaultDuration);
        patchStatus_ = PatchStatus::applied;
    }
    emit changed();
}

// Follows the steps of downloadPatch, but any failure returns to nothing, so the code can be
// requested again.
QCoro::Task<> BuildConfigurationSession::downloadCode()
{
    if (codeDownloadStatus_ != CodeDownloadStatus::nothing)
        co_return;
    QPointer<BuildConfigurationSession> self(this);
    codeDownloadStatus_ = CodeDownloadStatus::downloading;
    emit changed();
    qCDebug(lcConfiguration) << "Download code";
    const bool hasFolder = co_await ensureProjectFolder();
    if (!self)
        co_return;
    if (!hasFolder) {
        codeDownloadStatus_ = CodeDownloadStatus::nothing;
        emit changed();
        co_return;
    }
    const QString key = buildKey_;
    const QString path = QDir(projectFolder_).filePath(codeFileName);
    const auto response =
        co_await BuildConfigurationServices::downloadCode(key, path, countInto(codeBytesReceived_));
    if (!self)
        co_return;
    if (response.hasError) {
        showDownloadFailure(response.errors, response.detail);
        codeDownloadStatus_ = CodeDownloadStatus::nothing;
    } else {
        notifications().showToast(L10n().buildDetailCodeDownloaded(), {},
                                  Notifications::Kind::information, Notifications::defaultDuration);
        codeDownloadStatus_ = CodeDownloadStatus::downloaded;
    }
    emit changed();
}
