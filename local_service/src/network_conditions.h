#pragma once

#include <chrono>
#include <cstdint>
#include <httplib.h>

// The network between the client and a production service, played on one
// server: a latency before every answer and a rate for every answer's body
// (whole bodies and streamed ones alike).
class NetworkConditions {
public:
    NetworkConditions(std::chrono::milliseconds latency, std::uint64_t downloadBytesPerSecond);

    // From the pre-routing handler: the latency.
    void beforeAnswer() const;
    // From the post-routing handler: the answer's body goes out at the rate.
    void pace(httplib::Response& response) const;

private:
    const std::chrono::milliseconds latency_;
    const std::uint64_t downloadBytesPerSecond_;
};
