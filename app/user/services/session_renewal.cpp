/*
 * Plans a token's renewal from its expiry and carries it out, either when the timer finds it due
 * or when a call was refused. Planning leads through arm and check to renew, and a successful
 * renewal plans the next one. Callers that arrive during a renewal wait for its end and share its
 * result. After its waits, a renewal compares session numbers to learn whether it still belongs to
 * the running session.
 */
#include "user/services/session_renewal.h"

#include "commons/http/access_token.h"
#include "commons/utils/signal_or_gone.h"
#include "locator.h"
#include "user/models/token_model.h"
#include "user/services/token_manager.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcRenewal, "quorix.token.renewal")

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// A timer that fires this much later by the wall clock than it was due to
// slept with the computer.
constexpr milliseconds sleptAfter = 5s;

std::optional<TokenModel> registeredToken()
{
    if (!locator().isRegistered<TokenModel>())
        return std::nullopt;
    return *locator().get<TokenModel>();
}

} // namespace

SessionRenewal::SessionRenewal(Clock clock, milliseconds watch, QObject* parent)
    : QObject(parent)
    , clock_(std::move(clock))
    , watch_(watch)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SessionRenewal::check);
}

void SessionRenewal::start()
{
    ++session_;
    active_ = true;
    planFromToken();
}

void SessionRenewal::stop()
{
    ++session_;
    active_ = false;
    renewAt_.reset();
    timer_.stop();
}

milliseconds SessionRenewal::renewalDelay(milliseconds remaining)
{
    // With 60 minutes left, four fifths is 48 and a minute before the end is 59, so the delay is
    // 48 minutes. With 90 seconds left, the sooner of 72 and 30 is 30, which the half raises to
    // 45.
    const milliseconds sooner = std::min<milliseconds>(remaining * 4 / 5, remaining - 1min);
    return std::max<milliseconds>({sooner, remaining / 2, minimumGap});
}

void SessionRenewal::planFromToken()
{
    renewAt_.reset();
    timer_.stop();
    const std::optional<TokenModel> token = registeredToken();
    const std::optional<QDateTime> expiry = token ? token->expiry() : std::nullopt;
    if (!expiry) {
        qCWarning(lcRenewal) << "the token has no readable expiry: it is renewed when refused";
        return;
    }
    const milliseconds remaining(clock_().msecsTo(*expiry));
    // Without this limit, a clock running ahead would make each new token look expired and cause
    // one renewal after another.
    if (remaining <= minimumGap) {
        qCWarning(lcRenewal) << "the token expires in" << remaining.count()
                             << "ms by this computer's clock: it is renewed when refused";
        return;
    }
    planIn(renewalDelay(remaining));
}

void SessionRenewal::planIn(milliseconds delay)
{
    renewAt_ = clock_().addMSecs(delay.count());
    qCDebug(lcRenewal) << "next renewal in" << delay.count() << "ms";
    arm();
}

void SessionRenewal::arm()
{
    const QDateTime now = clock_();
    // renewAt_ must be set here. The clamp makes a time already past fire at once and cuts a long
    // wait: with 48 minutes to go and a 15 second watch, the timer fires after 15 seconds and
    // check arms it again.
    const milliseconds wait = std::clamp(milliseconds(now.msecsTo(*renewAt_)), 0ms, watch_);
    timerDueAt_ = now.addMSecs(wait.count());
    timer_.start(wait);
}

void SessionRenewal::check()
{
    if (!active_ || !renewAt_)
        return;
    const QDateTime now = clock_();
    if (const milliseconds late(timerDueAt_.msecsTo(now)); late > sleptAfter)
        qCInfo(lcRenewal) << "the wall clock is" << late.count()
                          << "ms past the timer: the computer slept";
    // The lateness above only goes to the log; this comparison alone decides.
    if (now >= *renewAt_)
        renew();
    else
        arm();
}

QCoro::Task<bool> SessionRenewal::renewRefused(QString refusedToken)
{
    if (!active_ || !locator().isRegistered<AccessToken>())
        co_return false;
    // A different registered token means that the refused one has been replaced since the call was
    // made, so no further renewal is needed.
    if (locator().get<AccessToken>()->value() != refusedToken)
        co_return true;
    co_return co_await renew();
}

QCoro::Task<bool> SessionRenewal::renew()
{
    QPointer<SessionRenewal> self(this);
    // Only the first caller starts the work; later ones find renewing_ set and join it.
    if (!renewing_)
        runRenewal();
    // It may have ended without waiting for anything (no token registered).
    if (!renewing_)
        co_return lastRenewed_;
    const bool finished = co_await SignalOrGone(this, &SessionRenewal::renewalFinished);
    if (!finished || !self)
        co_return false;
    co_return lastRenewed_;
}

QCoro::Task<> SessionRenewal::runRenewal()
{
    QPointer<SessionRenewal> self(this);
    // Kept for comparison after the waits: a renewal begun in session 3 that then finds 4 drops
    // its result.
    const int session = session_;
    renewing_ = true;
    timer_.stop();
    bool renewed = false;
    bool wasRefused = false;
    bool failed = false;
    if (const std::optional<TokenModel> current = registeredToken()) {
        const APIResponse<TokenModel> answer = co_await TokenManager::refreshToken(*current);
        if (!self)
            co_return;
        wasRefused = session == session_ && TokenManager::isRenewalRefused(answer);
        failed = answer.hasError && !wasRefused;
        if (session == session_ && !answer.hasError) {
            co_await TokenManager::writeToken(*answer.data);
            if (!self)
                co_return;
            // The session can also end during the write, so it is compared again.
            renewed = session == session_;
            // Signed out while the token was being stored: it goes too.
            const std::optional<TokenModel> registered = registeredToken();
            // Comparing the texts spares a token that a newer sign-in has registered meanwhile.
            if (!renewed && registered && registered->token == answer.data->token)
                co_await TokenManager::clearToken();
            if (!self)
                co_return;
        }
    }
    // Both flags must be settled before renewalFinished, since the waiting callers read
    // lastRenewed_ when they resume.
    renewing_ = false;
    lastRenewed_ = renewed;
    if (renewed)
        planFromToken();
    else if (failed && active_ && session == session_)
        planIn(retryDelay);
    // Stopping first lets the handlers of refused find the renewal inactive. renewalFinished comes
    // last, so waiting callers learn the result after refused has been sent.
    if (wasRefused) {
        qCWarning(lcRenewal) << "the service refused to renew the token";
        stop();
        emit refused();
    }
    emit renewalFinished();
}
