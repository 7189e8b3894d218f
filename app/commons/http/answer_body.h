#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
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
// body into memory, each within its cap. A body sent in a content encoding
// (gzip, deflate, brotli) is decoded on a thread of its own, a bounded piece
// at a time, and goes on decoded; the caps count the decoded bytes, and the
// bytes as sent. Over a cap (by the announced length, or by what arrived),
// when the target refuses bytes, or when the body comes in an encoding the
// client cannot read or is not in the encoding it announced, the reply is
// aborted at once.
class AnswerBody {
public:
    // The target must outlive the reply's reading.
    AnswerBody(QNetworkReply* reply, qint64 maxKeptBytes, const BodyTarget* target = nullptr);

    // Once the reply has finished: takes in what is still buffered, a piece
    // per turn of the event loop, and waits for its decoding to end.
    QCoro::Task<> takeRest();
    // The body kept in memory (empty when it went to the target).
    QByteArray takeKept();
    // Every byte of the body that arrived, as sent, wherever it went.
    qint64 received() const;
    // The cap that was exceeded, if one was.
    std::optional<qint64> exceededCap() const;
    bool targetFailed() const;
    // The content encoding of a body the client cannot decode.
    std::optional<QByteArray> unreadableEncoding() const;
    // The body is damaged, or not in the encoding it announced.
    bool corrupt() const;
    // The encoded body stopped before its end (known once the rest is taken).
    bool endsEarly() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
