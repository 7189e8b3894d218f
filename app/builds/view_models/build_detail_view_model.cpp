/*
 * Follows one build for its detail screen: it fetches the build, streams its log and status
 * events, and announces its end. Status events trigger fetchBuildInfo, which closes the stream of
 * an ended build, reads the full log and passes the build to notifyEnd. When the stream drops,
 * recoverStream fetches the build and subscribes again, with growing delays shared with the first
 * load. These coroutines can overlap, so flags such as leaving_, endLog_ and recovering_ keep them
 * from undoing one another's work. A configuration build also has a session, whose tunnel is
 * closed before the build is stopped.
 */
#include "builds/view_models/build_detail_view_model.h"

#include "builds/builds_log.h"
#include "builds/models/failure_texts.h"
#include "builds/provider/build_provider.h"
#include "builds/services/build_event_stream.h"
#include "builds/services/build_services.h"
#include "builds/view_models/build_configuration_session.h"
#include "builds/view_models/build_failures.h"
#include "commons/utils/signal_or_gone.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/notifications.h"
#include "user/provider/user_provider.h"

namespace {

const QString startOfLogs = QStringLiteral("----- Start of the logs -----\n");

} // namespace

BuildDetailViewModel::BuildDetailViewModel(BuildProvider& buildProvider, Build openedBuild,
                                           std::optional<TunnelInformation> tunnelInformation,
                                           bool previewFromList, QObject* parent)
    : QObject(parent)
    , buildProvider_(&buildProvider)
    , openedBuild_(std::move(openedBuild))
    , tunnelInformation_(std::move(tunnelInformation))
    , previewFromList_(previewFromList)
    , logs_(new BuildLog(this))
    , failures_(new BuildFailures(*logs_, this))
{
    setObjectName(QStringLiteral("BuildDetailViewModel"));
    causeWait_.setSingleShot(true);
    causeWait_.setInterval(causeWait);
    connect(&causeWait_, &QTimer::timeout, this, &BuildDetailViewModel::sendEndNotification);
    // Ends the wait early, once a first cause is known or the scan has nothing left to read.
    // Without an active wait, changes in the failures have no effect here.
    connect(failures_, &BuildFailures::changed, this, [this] {
        if (causeWait_.isActive() && (failures_->firstCause() || failures_->isIdle()))
            sendEndNotification();
    });
    if (openedBuild_.isConfiguration()) {
        configurationSession_ = new BuildConfigurationSession(
            openedBuild_.key.value_or(QString()), openedBuild_.projectFolder.value_or(QString()),
            tunnelInformation_, this);
        connect(configurationSession_, &BuildConfigurationSession::changed, this,
                &BuildDetailViewModel::changed);
        // The session is the context object, so the connection ends with it and the captured
        // pointer is not used afterwards.
        connect(this, &BuildDetailViewModel::configReached, configurationSession_,
                [session = configurationSession_] { session->buildConnect(); });
    }
    logs_->append(startOfLogs);
    // A build that was already over when opened must not be announced as if it had just ended.
    // This has to be set before startUp, whose fetch can lead to notifyEnd.
    sawRunning_ = !isFinished(openedBuild_);
    startUp();
}

// An end notification still waiting for its cause goes out as it is.
BuildDetailViewModel::~BuildDetailViewModel()
{
    sendEndNotification();
}

bool BuildDetailViewModel::isFinished(const Build& build)
{
    return build.isStopped() || build.hasFailed() || build.hasSucceeded();
}

// Not defined as the opposite of isFinished: a build for which both are false is neither treated
// as ended nor stopped by exitPage.
bool BuildDetailViewModel::isRunning(const Build& build)
{
    return build.statusCode == BuildState::created || build.isInProgressOrConfig();
}

void BuildDetailViewModel::setRetryDelays(std::chrono::milliseconds first,
                                          std::chrono::milliseconds last)
{
    firstRetryDelay_ = first;
    lastRetryDelay_ = last;
    retryDelay_ = first;
}

// Returns the current delay and doubles the next one up to the limit. With a first delay of 100 ms
// and a last of 500 ms, the calls give 100, 200, 400, 500 and 500. An incoming stream event sets
// it back to the first.
std::chrono::milliseconds BuildDetailViewModel::nextRetryDelay()
{
    const auto delay = retryDelay_;
    retryDelay_ = std::min(retryDelay_ * 2, lastRetryDelay_);
    return delay;
}

QCoro::Task<> BuildDetailViewModel::startUp()
{
    QPointer<BuildDetailViewModel> self(this);
    if (!isFinished(openedBuild_)) {
        // A build opened from the list may have been running for a while, so its log so far is
        // read before the stream adds to it. If it is already in its config state, it connects
        // right away instead of waiting for configReached.
        if (previewFromList_) {
            co_await fetchLogs();
            if (!self)
                co_return;
            if (openedBuild_.isConfig() && configurationSession_) {
                co_await configurationSession_->buildConnect();
                if (!self)
                    co_return;
            }
        }
        // exitPage may have run during the waits above; a stream opened now would stay open behind
        // it.
        if (!leaving_)
            startLogsStream();
    }
    co_await loadUntilFetched();
}

// The first fetch, tried again after each failure until one succeeds (a
// status event may get there first).
QCoro::Task<> BuildDetailViewModel::loadUntilFetched()
{
    QPointer<BuildDetailViewModel> self(this);
    while (true) {
        const bool fetched = co_await fetchBuildInfo();
        // isLoading_ may have been cleared by a fetch that a status event started, in which case
        // this loop has nothing left to do.
        if (!self || fetched || !isLoading_ || leaving_ || buildGone_)
            co_return;
        if (!loadFailed_) {
            loadFailed_ = true;
            emit changed();
        }
        co_await sleepWhileAlive(this, nextRetryDelay());
        if (!self || !isLoading_ || leaving_)
            co_return;
    }
}

// Returns true when the build was fetched, whether or not it has ended. False covers a service
// error as well as a view model deleted meanwhile, so callers test their own guard before they
// read the result.
QCoro::Task<bool> BuildDetailViewModel::fetchBuildInfo()
{
    QPointer<BuildDetailViewModel> self(this);
    const QString key = openedBuild_.key.value_or(QString());
    const APIResponse<Build> response = co_await BuildServices::fetchBuild(key);
    if (!self)
        co_return false;
    if (response.hasError) {
        qCWarning(lcBuilds) << "Build not fetched" << response.statusCode << response.detail;
        // These two answers are taken as final: markGone closes the stream, and the retry loops
        // stop on buildGone_.
        if (response.statusCode == 404 || response.statusCode == 403)
            markGone();
        co_return false;
    }
    const Build build = *response.data;
    lastBuildInfo_ = build;
    if (isRunning(build))
        sawRunning_ = true;
    if (isFinished(build)) {
        stopPending_ = false;
        isStopping_ = false;
        // The full log replaces what was streamed: nothing more is read, so
        // no chunk lands after it.
        closeLogsStream();
        // The fetch that reads the full log shows the ended build once it is in.
        if (endLog_ == EndLog::reading)
            co_return true;
        if (endLog_ == EndLog::unread) {
            endLog_ = EndLog::reading;
            const bool read = co_await fetchLogs();
            if (!self)
                co_return false;
            // A failed reading goes back to unread, so a later fetch of the ended build tries the
            // log again.
            endLog_ = read ? EndLog::read : EndLog::unread;
        }
        if (build.hasSucceeded() && build.isAdHoc()) {
            co_await fetchIPA();
            if (!self)
                co_return false;
        }
        // Comes after the log was read, so that the failures found in it can supply the cause.
        notifyEnd(build);
    }
    isLoading_ = false;
    loadFailed_ = false;
    emit changed();
    co_return true;
}

void BuildDetailViewModel::markGone()
{
    if (buildGone_)
        return;
    buildGone_ = true;
    closeLogsStream();
    loadFailed_ = false;
    isReconnecting_ = false;
    emit changed();
}

// A failed build's notification says its first cause, once the full log is
// scanned far enough to tell it (for at most causeWait); else its status.
void BuildDetailViewModel::notifyEnd(const Build& build)
{
    // At most one notification per view model, however many fetches see the ended build, and none
    // once the page is being left.
    if (!sawRunning_ || endNotified_ || leaving_)
        return;
    endNotified_ = true;
    pendingEnd_ = build;
    // Waiting makes sense only while the scan may still find a cause. A succeeded or stopped
    // build, a known cause or an idle scan sends at once.
    if (build.hasFailed() && !failures_->firstCause() && !failures_->isIdle())
        causeWait_.start();
    else
        sendEndNotification();
}

void BuildDetailViewModel::sendEndNotification()
{
    if (!pendingEnd_)
        return;
    // Taking the build out makes the sending happen once, although the timer, a change in the
    // failures and the destructor can all get here.
    const Build build = *std::exchange(pendingEnd_, std::nullopt);
    causeWait_.stop();
    const QString name = build.name.value_or(QString());
    const L10n texts;
    const QString title = build.hasSucceeded() ? texts.buildDetailNotificationSucceeded(name)
                          : build.hasFailed()  ? texts.buildDetailNotificationFailed(name)
                                               : texts.buildDetailNotificationStopped(name);
    const std::optional<BuildFailure> cause = failures_->firstCause();
    const QString message = build.hasFailed() && cause ? FailureTexts::oneLine(*cause)
                                                       : build.status.value_or(QString());
    locator().get<Notifications>()->showDesktopNotification(title, message);
}

// An error leaves ipaUrl_ as it was and does not stop fetchBuildInfo from showing the ended build.
QCoro::Task<> BuildDetailViewModel::fetchIPA()
{
    QPointer<BuildDetailViewModel> self(this);
    const APIResponse<QString> response =
        co_await BuildServices::getIPA(openedBuild_.key.value_or(QString()));
    if (!self)
        co_return;
    qCDebug(lcBuilds) << "response.data" << response.data.value_or(QString());
    if (!response.hasError && response.data)
        ipaUrl_ = response.data;
}

// The full log replaces the log; a later reading takes over from an earlier one.
// A reading that fails part-way keeps what arrived.
QCoro::Task<bool> BuildDetailViewModel::fetchLogs()
{
    QPointer<BuildDetailViewModel> self(this);
    // Each reading takes a number, and the highest one owns the flags. If reading 2 starts while
    // reading 1 is under way, the next progress call of reading 1 answers false, and its end
    // changes nothing.
    const quint64 reading = ++fullLogReading_;
    isLoadingFullLog_ = true;
    fullLogBytes_ = 0;
    fullLogShortfall_ = FullLogShortfall::none;
    emit changed();
    // Named before the await: a temporary converted to a coroutine parameter would be destroyed
    // twice.
    const QString key = openedBuild_.key.value_or(QString());
    const QPointer<BuildLog> log(logs_);
    const BuildServices::FullLogProgress progress = [self, reading](qint64 received) {
        if (!self || self->fullLogReading_ != reading)
            return false;
        self->fullLogBytes_ = received;
        emit self->fullLogProgress();
        return true;
    };
    const APIResponse<BuildServices::FullLogEnd> response =
        co_await BuildServices::getLogs(key, log, progress);
    if (!self)
        co_return false;
    // An overtaken reading reports success and leaves isLoadingFullLog_ to the later one, which is
    // still using it.
    if (fullLogReading_ != reading)
        co_return true;
    isLoadingFullLog_ = false;
    // A log that ended cut still counts as read. After an error, whatever the log holds is kept
    // and marked incomplete; an empty log gets a message in its place.
    if (!response.hasError && *response.data == BuildServices::FullLogEnd::cut)
        fullLogShortfall_ = FullLogShortfall::cut;
    else if (response.hasError && logs_->size() > 0)
        fullLogShortfall_ = FullLogShortfall::incomplete;
    else if (response.hasError)
        logs_->replace(L10n().buildDetailLogMissing());
    emit changed();
    co_return !response.hasError;
}

// Replaces any subscription still held. Both signals are connected anew because each subscription
// is a separate object.
void BuildDetailViewModel::startLogsStream()
{
    if (logsSubscription_)
        logsSubscription_->cancel();
    logsSubscription_ = BuildServices::buildSSEClient(openedBuild_.key.value_or(QString()), this);
    isStreamingLogs_ = true;
    connect(logsSubscription_, &BuildEventStream::eventReceived, this,
            &BuildDetailViewModel::handleEvent);
    connect(logsSubscription_, &BuildEventStream::ended, this,
            &BuildDetailViewModel::onStreamEnded);
}

void BuildDetailViewModel::closeLogsStream()
{
    // Does nothing without an open stream, so callers need not check first.
    if (!isStreamingLogs_ || !logsSubscription_)
        return;
    logsSubscription_->cancel();
    logsSubscription_->deleteLater();
    logsSubscription_ = nullptr;
    isStreamingLogs_ = false;
}

void BuildDetailViewModel::handleEvent(const ServerSentEvent& event)
{
    qCDebug(lcBuilds) << "SSE id:" << event.id << "ev:" << event.event;
    // An event proves that the stream works, so the next drop starts again from the shortest
    // delay. A successful fetch alone does not reset it.
    retryDelay_ = firstRetryDelay_;
    if (event.event == QByteArrayView("status") || event.event == QByteArrayView("substatus")) {
        qCDebug(lcBuilds) << "Event: event" << event.event << "data" << event.data;
        // Emitted for each status or substatus event whose data contains this text. buildConnect
        // ignores the call while it is still connecting.
        if (event.data.contains("config"))
            emit configReached();
        fetchBuildInfo();
    } else if (event.event == QByteArrayView("log")) {
        // The log tells its panel; nothing else on the screen changed.
        logs_->appendChunk(event.data);
        return;
    }
    emit changed();
}

// The stream ended without being closed here: the connection dropped, or the
// build ended. The build tells which.
void BuildDetailViewModel::onStreamEnded()
{
    // This slot runs inside the subscription's own signal, so deleting it directly would destroy
    // the sender in the middle of its emission.
    if (logsSubscription_)
        logsSubscription_->deleteLater();
    logsSubscription_ = nullptr;
    isStreamingLogs_ = false;
    // A recovery already under way does its own fetching, and a second loop beside it would fetch
    // twice and use up the shared delays.
    if (!leaving_ && !recovering_)
        recoverStream();
}

QCoro::Task<> BuildDetailViewModel::recoverStream()
{
    QPointer<BuildDetailViewModel> self(this);
    recovering_ = true;
    while (true) {
        const bool fetched = co_await fetchBuildInfo();
        if (!self)
            co_return;
        // For an ended build fetchBuildInfo has already handled the full log and the notification,
        // so there is nothing to subscribe to.
        if (leaving_ || buildGone_ || (fetched && lastBuildInfo_ && isFinished(*lastBuildInfo_)))
            break;
        if (!isReconnecting_) {
            isReconnecting_ = true;
            emit changed();
        }
        // The wait comes even after a successful fetch. If the service keeps dropping new streams
        // before any event arrives, the delay goes on growing instead of the loop reconnecting
        // without pause.
        co_await sleepWhileAlive(this, nextRetryDelay());
        if (!self)
            co_return;
        if (leaving_)
            break;
        // The full log is read before subscribing, which brings in what was written while no
        // stream was open. After a failed fetch the loop starts over.
        if (fetched) {
            co_await fetchLogs();
            if (!self)
                co_return;
            if (!leaving_)
                startLogsStream();
            break;
        }
    }
    // Reached by each exit that leaves the object alive; the early returns above happen once it is
    // gone.
    recovering_ = false;
    isReconnecting_ = false;
    emit changed();
}

QCoro::Task<> BuildDetailViewModel::exitPage()
{
    QPointer<BuildDetailViewModel> self(this);
    // Set before the first wait, so that the loops and pending fetches that resume meanwhile do
    // not open a stream or announce the end.
    leaving_ = true;
    closeLogsStream();
    if (configurationSession_) {
        co_await configurationSession_->closeSshTunnel();
        if (!self)
            co_return;
    }
    // Without a fetched build, a build started here is stopped as it was opened.
    const Build build = lastBuildInfo_.value_or(openedBuild_);
    // A build opened from the list keeps running when its page is left. Otherwise a running build
    // is stopped, and one that is no longer running is fetched once more, so that the list
    // receives its latest state.
    if (!buildGone_ && !previewFromList_ && (lastBuildInfo_ || !isFinished(openedBuild_))) {
        const QString key = openedBuild_.key.value_or(QString());
        APIResponse<Build> response;
        if (isRunning(build))
            response = co_await BuildServices::buildStop(key);
        else
            response = co_await BuildServices::fetchBuild(key);
        if (!self)
            co_return;
        if (response.hasError) {
            locator().get<Notifications>()->showErrorToast(stopFailureMessage(response),
                                                           Notifications::errorDuration);
        } else {
            lastBuildInfo_ = *response.data;
            updateBuildListWithLastBuildInfo();
        }
    }
    // Emitted after a failed stop as well: the error is shown as a toast and does not hold the
    // user on the page.
    emit left();
}

void BuildDetailViewModel::updateBuildListWithLastBuildInfo()
{
    // Skipped when the provider is gone or holds no list to insert into.
    if (lastBuildInfo_ && buildProvider_ && buildProvider_->builds())
        buildProvider_->insertLastBuild(*lastBuildInfo_);
}

QCoro::Task<> BuildDetailViewModel::stopBuild()
{
    if (isStopping_)
        co_return;
    QPointer<BuildDetailViewModel> self(this);
    isStopping_ = true;
    emit changed();
    // The stream and the tunnel are closed before the stop request goes out; resumeFollowing opens
    // a new stream if the build turns out not to have ended.
    closeLogsStream();
    if (configurationSession_) {
        co_await configurationSession_->closeSshTunnel();
        if (!self)
            co_return;
    }
    const APIResponse<Build> response =
        co_await BuildServices::buildStop(openedBuild_.key.value_or(QString()));
    if (!self)
        co_return;
    if (response.hasError) {
        qCDebug(lcBuilds) << "An error occured during the stop process." << response.detail;
        locator().get<Notifications>()->showErrorToast(stopFailureMessage(response),
                                                       Notifications::errorDuration);
    } else if (response.data) {
        lastBuildInfo_ = *response.data;
    }
    // The service may stop the build later than it answers, or not at all:
    // until the build is seen finished, it is followed again.
    const bool finished = lastBuildInfo_ && isFinished(*lastBuildInfo_);
    // After an error both flags are false, so stopBuild can be called again. An accepted stop of a
    // build still in progress keeps isStopping_ true until fetchBuildInfo sees it finished.
    stopPending_ = !response.hasError && !finished;
    isStopping_ = stopPending_;
    emit changed();
    if (!finished && !leaving_)
        resumeFollowing();
}

// The service's own words come first, then a text for a connection that failed or timed out, then
// a general one.
QString BuildDetailViewModel::stopFailureMessage(const APIResponse<Build>& response)
{
    if (!response.detail.isEmpty())
        return response.detail;
    const L10n texts;
    if (response.errorType == APIErrors::socketError ||
        response.errorType == APIErrors::timeOutError)
        return texts.errorServiceUnreachable();
    return texts.buildDetailStopFailed();
}

// The log so far, then the stream, whose status events fetch the build; one
// fetch after subscribing catches a status that changed before it.
QCoro::Task<> BuildDetailViewModel::resumeFollowing()
{
    QPointer<BuildDetailViewModel> self(this);
    co_await fetchLogs();
    // While the log was read, the page may have been left, another path may have subscribed, or
    // the build may have ended; a new stream would be wrong in each case.
    if (!self || leaving_ || isStreamingLogs_ || (lastBuildInfo_ && isFinished(*lastBuildInfo_)))
        co_return;
    startLogsStream();
    co_await fetchBuildInfo();
}

void BuildDetailViewModel::updateProviders(UserProvider& userProvider)
{
    // Logging out leaves the page through the usual exit, which also stops a running build started
    // here. The leaving_ test keeps repeated provider updates from starting a second exit.
    if (userProvider.loggingOut() && !leaving_)
        exitPage();
}
