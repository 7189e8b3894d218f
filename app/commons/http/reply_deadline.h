#pragma once

#include <memory>

class QNetworkReply;

// How long a call may wait for the service, phase by phase.
enum class TimeLimit {
    // JSON calls: the whole call within Settings::requestTimeout.
    wholeCall,
    // Answers the service may take long to start (a download it prepares, a
    // build it stops): up to Settings::serviceWaitTimeout until the answer
    // begins, then Settings::transferIdleTimeout between signs of progress.
    slowAnswer,
    // Uploads: transferIdleTimeout between signs of progress while sending;
    // once the last byte is sent, up to serviceWaitTimeout until the answer
    // begins (the service stores what it received); then transferIdleTimeout.
    upload,
};

// Aborts the reply when it runs over its time limit; `expired` tells afterwards.
class ReplyDeadline {
public:
    ReplyDeadline(QNetworkReply* reply, TimeLimit limit);

    bool expired() const { return *expired_; }

private:
    std::shared_ptr<bool> expired_ = std::make_shared<bool>(false);
};
