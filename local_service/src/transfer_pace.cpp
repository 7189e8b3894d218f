/*
 * Paces by sleeping until an absolute due time, so time spent moving the data counts towards the
 * wait.
 */
#include "transfer_pace.h"

#include <algorithm>
#include <thread>

namespace {

constexpr std::size_t kMinimumSlice = 4096;
constexpr std::uint64_t kSlicesPerSecond = 50;

} // namespace

TransferPace::TransferPace(std::uint64_t bytesPerSecond)
    : bytesPerSecond_(bytesPerSecond)
{
}

void TransferPace::account(std::size_t bytes)
{
    if (bytesPerSecond_ == 0)
        return;
    bytes_ += bytes;
    // At 1,000,000 bytes per second, 500,000 bytes are due 0.5 s after the start.
    const auto due = start_ + std::chrono::microseconds(bytes_ * 1'000'000 / bytesPerSecond_);
    std::this_thread::sleep_until(due);
}

std::size_t TransferPace::slice() const
{
    if (bytesPerSecond_ == 0)
        return static_cast<std::size_t>(-1);
    // 1,000,000 / 50 gives 20,000; rates below 204,800 get the minimum.
    return std::max<std::size_t>(kMinimumSlice, bytesPerSecond_ / kSlicesPerSecond);
}
