#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The longest time the event loop went without turning, seen by a timer that
// should fire every `intervalMs`.
class StallMeter : public QObject {
public:
    static constexpr qint64 intervalMs = 4;

    StallMeter();

    void start();
    void stop();
    double longestStallMs() const;

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};
