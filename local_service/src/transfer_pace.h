#pragma once

#include <chrono>
#include <cstdint>

// Holds one transfer to a rate: after each piece, waits until the bytes so far
// are due at that rate since the transfer began. A rate of 0 never waits.
class TransferPace {
public:
    explicit TransferPace(std::uint64_t bytesPerSecond);

    void account(std::size_t bytes);
    // Pieces larger than this are better paced in parts, to keep the flow even.
    std::size_t slice() const;

private:
    using Clock = std::chrono::steady_clock;

    const std::uint64_t bytesPerSecond_;
    const Clock::time_point start_ = Clock::now();
    std::uint64_t bytes_ = 0;
};
