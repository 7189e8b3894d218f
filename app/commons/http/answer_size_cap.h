#pragma once

#include <QtGlobal>
#include <memory>

class QNetworkReply;

// Aborts a reply as soon as its answer is known to be larger than the cap: by
// its announced length, or by what has arrived (decompressed) so far. Nothing
// beyond the cap is kept in memory.
class AnswerSizeCap {
public:
    AnswerSizeCap(QNetworkReply* reply, qint64 maxBytes);

    // Whether the reply was aborted for its size.
    bool exceeded() const { return *exceeded_; }

private:
    std::shared_ptr<bool> exceeded_ = std::make_shared<bool>(false);
};
