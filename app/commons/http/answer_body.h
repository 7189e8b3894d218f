#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

// Where a successful (2xx) answer's body goes as it arrives, instead of
// memory: `write` returns false when it cannot take the bytes. At most
// `maxBytes` are taken.
struct BodyTarget {
    std::function<bool(QByteArrayView bytes)> write;
    qint64 maxBytes = 0;
};

// Takes in one reply's body as it arrives, at most a bounded piece per turn of
// the event loop: a 2xx body into the target when there is one, every other
// body into memory, each within its cap. Over a cap
// (by the announced length, or by what arrived, counted after decompression)
// or when the target refuses bytes, the reply is aborted at once.
class AnswerBody {
public:
    // The target must outlive the reply's reading.
    AnswerBody(QNetworkReply* reply, qint64 maxKeptBytes, const BodyTarget* target = nullptr);

    // Once the reply has finished, takes in a piece of what is still buffered;
    // true while more is left for the next turn of the event loop.
    bool takeMore();
    // The body kept in memory (empty when it went to the target).
    QByteArray takeKept() { return std::move(state_->kept); }
    // Every byte of the body that arrived, wherever it went.
    qint64 received() const { return state_->received; }
    // The cap that was exceeded, if one was.
    std::optional<qint64> exceededCap() const { return state_->exceededCap; }
    bool targetFailed() const { return state_->targetFailed; }

private:
    struct State {
        std::function<void()> takeIn;
        // Takes in a piece and asks for another turn while more is buffered.
        std::function<void()> takeTurn;
        bool continues = false;
        QByteArray kept;
        qint64 received = 0;
        std::optional<qint64> exceededCap;
        bool targetFailed = false;
    };
    QNetworkReply* reply_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
