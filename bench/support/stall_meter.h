#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The longest time the event loop went without turning, seen by a timer that
// should fire every `intervalMs`: over the whole run, and over each step of it.
class StallMeter : public QObject {
public:
    static constexpr qint64 intervalMs = 4;

    StallMeter();

    void start();
    void stop();
    double longestStallMs() const;
    // The longest stall since the previous step ended (or the start); the
    // next step begins.
    double endStep();

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    qint64 longestInStep_ = 0;
};
