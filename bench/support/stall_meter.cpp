/*
 * Measures how late a 4 ms timer fires. Each tick notes the time since the last one, and the
 * interval is taken off when read: ticks 30 ms apart make a 26 ms stall, early ones 0. A stall
 * counts once the tick after it has run.
 */
#include "stall_meter.h"

#include <algorithm>

namespace {

double stallMs(qint64 betweenTicksNs)
{
    return std::max(0.0, double(betweenTicksNs) / 1e6 - double(StallMeter::intervalMs));
}

} // namespace

StallMeter::StallMeter()
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(int(intervalMs));
    connect(&timer_, &QTimer::timeout, this, [this] {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        longestInStep_ = std::max(longestInStep_, now - last_);
        last_ = now;
    });
}

void StallMeter::start()
{
    clock_.start();
    last_ = 0;
    longest_ = 0;
    longestInStep_ = 0;
    timer_.start();
}

void StallMeter::stop()
{
    timer_.stop();
}

double StallMeter::longestStallMs() const
{
    return stallMs(longest_);
}

double StallMeter::endStep()
{
    const double longest = stallMs(longestInStep_);
    longestInStep_ = 0;
    return longest;
}
