#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// One event of a server-sent-events stream; each field is empty when absent.
struct ServerSentEvent {
    QString id;
    QString event;
    QString data;
};

// Turns the bytes of an event stream into events. Bytes are kept until their
// line ends, so a line, a CR LF pair or a UTF-8 character cut across two
// reads is read whole. Lines end at LF, CR or CR LF; an empty line delivers
// the event built so far.
class ServerSentEventReader {
public:
    using Sink = std::function<void(ServerSentEvent&&)>;

    explicit ServerSentEventReader(Sink sink);

    void feed(QByteArrayView bytes);

private:
    void readLine(QByteArrayView line);

    Sink sink_;
    QByteArray pending_;
    bool skipLineFeed_ = false;
    ServerSentEvent current_;
};
