#pragma once

#include "builds/models/build.h"
#include "builds/models/build_log.h"
#include "builds/models/tunnel_information.h"
#include "commons/http/api_response.h"
#include "commons/http/server_sent_event_reader.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <optional>

class BuildConfigurationSession;
class BuildFailures;
class BuildEventStream;
class BuildProvider;
class UserProvider;

// The state of the build detail screen: the build as last fetched, its live
// log from the build's event stream, its IPA address, and the leave and stop
// sequences. A dropped stream is reopened after a back-off (1 s doubling to
// 30 s), and so is a first fetch of the build that failed. A build the stop
// request did not finish (or could not stop) is followed again until it is
// finished. A fetch that the service answers with 404 or 403 is final: the
// build is gone, and nothing is tried again. The full log of a build that ends
// is read once, whichever of its final status event and the end of its stream
// tells first; again only when the user asks (fetchLogs) or that reading
// failed. Notifies `changed`.
class BuildDetailViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr auto firstRetryDelay = std::chrono::milliseconds(1000);
    static constexpr auto lastRetryDelay = std::chrono::milliseconds(30000);
    // How long the end notification of a failed build waits for the scan of
    // its log to tell the first cause.
    static constexpr auto causeWait = std::chrono::milliseconds(5000);

    BuildDetailViewModel(BuildProvider& buildProvider, Build openedBuild,
                         std::optional<TunnelInformation> tunnelInformation, bool previewFromList,
                         QObject* parent = nullptr);
    ~BuildDetailViewModel() override;

    const Build& openedBuild() const { return openedBuild_; }
    const std::optional<TunnelInformation>& tunnelInformation() const { return tunnelInformation_; }
    bool previewFromList() const { return previewFromList_; }
    const std::optional<Build>& lastBuildInfo() const { return lastBuildInfo_; }
    bool isLoading() const { return isLoading_; }
    // The first fetch failed and is being tried again.
    bool loadFailed() const { return loadFailed_; }
    // A stop runs: its request, then, when the service answered before the
    // build was finished, until the build is seen finished.
    bool isStopping() const { return isStopping_; }
    // The service accepted the stop and the build is followed until it ends.
    bool isStopPending() const { return stopPending_; }
    const std::optional<QString>& ipaUrl() const { return ipaUrl_; }
    // The remote session of a configuration build (connection details,
    // tunnel, patch and code); none for the other build types.
    BuildConfigurationSession* configurationSession() const { return configurationSession_; }
    BuildLog& logs() { return *logs_; }
    // What went wrong, recognised in the log as it arrives.
    BuildFailures& failures() { return *failures_; }
    bool isStreamingLogs() const { return isStreamingLogs_; }
    // The full log is being read, and how many bytes of it arrived so far.
    bool isLoadingFullLog() const { return isLoadingFullLog_; }
    qint64 fullLogBytes() const { return fullLogBytes_; }
    // Why the log holds only the beginning of the full log: it was larger than
    // the download cap, or its reading failed part-way.
    enum class FullLogShortfall { none, cut, incomplete };
    FullLogShortfall fullLogShortfall() const { return fullLogShortfall_; }
    // The stream dropped and is being reopened.
    bool isReconnecting() const { return isReconnecting_; }
    // The service no longer has the build, or no longer shows it to this user.
    bool buildGone() const { return buildGone_; }

    // Shorter back-offs, for tests.
    void setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds last);

    QCoro::Task<bool> fetchBuildInfo();
    QCoro::Task<> fetchIPA();
    // Reads the full log into the log; false when this reading failed.
    QCoro::Task<bool> fetchLogs();
    void startLogsStream();
    void closeLogsStream();
    QCoro::Task<> exitPage();
    QCoro::Task<> stopBuild();
    void updateProviders(UserProvider& userProvider);
    void updateBuildListWithLastBuildInfo();

    static bool isFinished(const Build& build);
    // "created", "waiting_instance", "in_progress" or "config".
    static bool isRunning(const Build& build);

signals:
    void changed();
    // A "status" or "substatus" event whose data names "config": the remote
    // session fetches the connection details (and opens the tunnel for a build
    // started here). A build opened from the list in "config" fetches them
    // before its stream starts.
    void configReached();
    // The leave sequence has ended (its stop request answered, if it sent one).
    void left();
    // More of the full log arrived (fullLogBytes()).
    void fullLogProgress();

private:
    QCoro::Task<> startUp();
    QCoro::Task<> loadUntilFetched();
    QCoro::Task<> recoverStream();
    QCoro::Task<> resumeFollowing();
    // What a failed stop or leave request says in its toast.
    static QString stopFailureMessage(const APIResponse<Build>& response);
    void handleEvent(const ServerSentEvent& event);
    void onStreamEnded();
    void notifyEnd(const Build& build);
    void sendEndNotification();
    void markGone();
    std::chrono::milliseconds nextRetryDelay();

    QPointer<BuildProvider> buildProvider_;
    Build openedBuild_;
    std::optional<TunnelInformation> tunnelInformation_;
    bool previewFromList_;
    std::optional<Build> lastBuildInfo_;
    bool isLoading_ = true;
    bool loadFailed_ = false;
    bool isStopping_ = false;
    bool stopPending_ = false;
    bool leaving_ = false;
    std::optional<QString> ipaUrl_;
    BuildConfigurationSession* configurationSession_ = nullptr;
    BuildLog* logs_;
    BuildFailures* failures_;
    bool isStreamingLogs_ = false;
    bool isLoadingFullLog_ = false;
    qint64 fullLogBytes_ = 0;
    FullLogShortfall fullLogShortfall_ = FullLogShortfall::none;
    // Counts the readings of the full log; only the latest writes into the log.
    quint64 fullLogReading_ = 0;
    QPointer<BuildEventStream> logsSubscription_;
    bool isReconnecting_ = false;
    bool buildGone_ = false;
    bool recovering_ = false;
    bool sawRunning_ = false;
    bool endNotified_ = false;
    std::optional<Build> pendingEnd_;
    QTimer causeWait_;
    // The reading of the ended build's full log.
    enum class EndLog { unread, reading, read };
    EndLog endLog_ = EndLog::unread;
    std::chrono::milliseconds firstRetryDelay_ = firstRetryDelay;
    std::chrono::milliseconds lastRetryDelay_ = lastRetryDelay;
    std::chrono::milliseconds retryDelay_ = firstRetryDelay;
};
