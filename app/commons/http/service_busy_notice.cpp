/*
 * Keeps a deadline per waiting call and announces the longest one in whole seconds. A Wait adds
 * its deadline when built and removes it when destroyed; both, like the timer, go through tick,
 * which compares with the number last shown.
 */
#include "commons/http/service_busy_notice.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Often enough that the count never lags a second behind.
constexpr std::chrono::milliseconds tickInterval{200};

} // namespace

ServiceBusyNotice& ServiceBusyNotice::instance()
{
    // The application object owns the notice and deletes it; the QPointer then turns null instead
    // of dangling.
    static QPointer<ServiceBusyNotice> notice;
    if (!notice) {
        notice = new ServiceBusyNotice;
        notice->setParent(QCoreApplication::instance());
    }
    return *notice;
}

ServiceBusyNotice::ServiceBusyNotice()
{
    setObjectName(QStringLiteral("ServiceBusyNotice"));
    ticks_.setInterval(tickInterval);
    connect(&ticks_, &QTimer::timeout, this, &ServiceBusyNotice::tick);
}

std::optional<int> ServiceBusyNotice::secondsLeft() const
{
    if (waits_.isEmpty())
        return std::nullopt;
    qint64 longest = 0;
    for (const QDeadlineTimer& wait : waits_)
        longest = std::max(longest, wait.remainingTime());
    // Rounded up, so 1001 ms shows 2 and 0 comes only once the longest wait is over.
    return int((longest + 999) / 1000);
}

quint64 ServiceBusyNotice::add(std::chrono::seconds wait)
{
    const quint64 id = nextId_++;
    waits_.insert(id, QDeadlineTimer(wait));
    ticks_.start();
    tick();
    return id;
}

void ServiceBusyNotice::remove(quint64 id)
{
    waits_.remove(id);
    if (waits_.isEmpty())
        ticks_.stop();
    tick();
}

void ServiceBusyNotice::tick()
{
    const std::optional<int> left = secondsLeft();
    // Several ticks fall within one second; only a new number is announced.
    if (left == shown_)
        return;
    shown_ = left;
    emit changed();
}

ServiceBusyNotice::Wait::Wait(std::chrono::seconds wait)
    : id_(instance().add(wait))
{
}

ServiceBusyNotice::Wait::~Wait()
{
    instance().remove(id_);
}
