/*
 * Keeps a growing list of formatted server-sent events per build key and lets readers wait for
 * those past their own position. Writers change a channel under the mutex and then wake the
 * readers; a reader passes the `next` of one batch as the `from` of the following one. A shutdown
 * ends the waits of every key, while a new drop generation cuts the readers holding an older one.
 */
#include "build_events.h"

#include <sstream>

std::string formatEvent(const std::string& event, const std::string& data)
{
    // Data of two lines, a and b, becomes two data lines; the final blank line ends the event.
    // Empty data yields no line in the loop, so it gets one of its own.
    std::string text = "event: " + event + "\n";
    std::istringstream lines(data);
    std::string line;
    while (std::getline(lines, line))
        text += "data: " + line + "\n";
    if (data.empty())
        text += "data: \n";
    return text + "\n";
}

void BuildEvents::publish(const std::string& key, const std::string& event, const std::string& data)
{
    {
        const std::lock_guard lock(mutex_);
        channels_[key].events.push_back(formatEvent(event, data));
    }
    // All keys share one condition variable, so waking a single waiter could reach a reader of
    // another key.
    changed_.notify_all();
}

void BuildEvents::close(const std::string& key)
{
    {
        const std::lock_guard lock(mutex_);
        channels_[key].closed = true;
    }
    changed_.notify_all();
}

std::size_t BuildEvents::currentPoint(const std::string& key)
{
    const std::lock_guard lock(mutex_);
    return channels_[key].events.size();
}

BuildEvents::Batch BuildEvents::waitFrom(const std::string& key, std::size_t from,
                                         std::uint64_t generation,
                                         std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] {
        const Channel& channel = channels_[key];
        return stopping_ || channel.closed || channel.events.size() > from ||
               generation != dropGeneration_;
    });
    const Channel& channel = channels_[key];
    Batch batch;
    if (generation != dropGeneration_) {
        batch.dropped = true;
        return batch;
    }
    // With `from` 3 and five events, the text holds events 3 and 4 and `next` is 5. After a
    // timeout the text is empty and `next` equals `from`.
    for (std::size_t i = from; i < channel.events.size(); ++i)
        batch.text += channel.events[i];
    batch.next = channel.events.size();
    batch.ended = stopping_ || channel.closed;
    return batch;
}

void BuildEvents::shutdown()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

void BuildEvents::dropAll()
{
    {
        const std::lock_guard lock(mutex_);
        // The count only grows, so a drop is noticed even by a reader that was not waiting when it
        // happened.
        ++dropGeneration_;
    }
    changed_.notify_all();
}

std::uint64_t BuildEvents::dropGeneration()
{
    const std::lock_guard lock(mutex_);
    return dropGeneration_;
}
