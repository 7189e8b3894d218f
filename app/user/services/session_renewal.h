#pragma once

#include "commons/http/access_renewal.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

// Keeps a signed-in session's token fresh. It renews the registered token
// before it expires (the token says when), stores and registers the new one,
// and renews at once for a call the service refused (401). The timer never
// sleeps longer than `watch`, and each time it fires the wall clock decides:
// a computer that slept past the renewal time renews as soon as it wakes.
// One renewal runs at a time; one the service refuses ends the session.
class SessionRenewal : public QObject, public AccessRenewal {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr std::chrono::milliseconds defaultWatch = std::chrono::seconds(15);
    // The shortest wait between two renewals; a token that expires sooner
    // than that by this computer's clock (already expired, or a clock set
    // wrong) is renewed only when the service refuses it.
    static constexpr std::chrono::milliseconds minimumGap = std::chrono::seconds(1);
    // After a renewal that could not reach the service.
    static constexpr std::chrono::milliseconds retryDelay = std::chrono::seconds(10);

    explicit SessionRenewal(Clock clock = &QDateTime::currentDateTimeUtc,
                            std::chrono::milliseconds watch = defaultWatch,
                            QObject* parent = nullptr);

    // Follows the registered token from now on; stop forgets it, and a
    // renewal still under way is then dropped.
    void start();
    void stop();
    bool isActive() const { return active_; }

    // When a token with `remaining` life left is renewed: at four fifths of it
    // or a minute before it ends, whichever is sooner, but never before half
    // of it nor sooner than minimumGap.
    static std::chrono::milliseconds renewalDelay(std::chrono::milliseconds remaining);
    // The wall-clock time of the next renewal, if one is planned.
    std::optional<QDateTime> renewalTime() const { return renewAt_; }

    QCoro::Task<bool> renewRefused(QString refusedToken) override;

signals:
    // The service refused to renew the token, which is gone: the session is over.
    void refused();
    void renewalFinished();

private:
    void planFromToken();
    void planIn(std::chrono::milliseconds delay);
    void arm();
    void check();
    QCoro::Task<bool> renew();
    QCoro::Task<> runRenewal();

    Clock clock_;
    std::chrono::milliseconds watch_;
    QTimer timer_;
    bool active_ = false;
    // Counts starts and stops, so that a renewal outlived by its session is dropped.
    int session_ = 0;
    bool renewing_ = false;
    bool lastRenewed_ = false;
    std::optional<QDateTime> renewAt_;
    QDateTime timerDueAt_;
};
