#include "stall_meter.h"

#include <algorithm>

StallMeter::StallMeter()
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(int(intervalMs));
    connect(&timer_, &QTimer::timeout, this, [this] {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    });
}

void StallMeter::start()
{
    clock_.start();
    last_ = 0;
    longest_ = 0;
    timer_.start();
}

void StallMeter::stop()
{
    timer_.stop();
}

double StallMeter::longestStallMs() const
{
    return std::max(0.0, double(longest_) / 1e6 - double(intervalMs));
}
