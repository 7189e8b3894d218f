#pragma once

#include "commons/http/http_limits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

// One event of a server-sent-events stream; each field is empty when absent.
// The fields hold the UTF-8 of the stream as it came, so that a large log
// chunk is never decoded to be encoded again; QString::fromUtf8 reads them as
// text (a malformed sequence becomes U+FFFD there).
struct ServerSentEvent {
    QByteArray id;
    QByteArray event;
    QByteArray data;
};

// Turns the bytes of an event stream into events. Bytes are kept until their
// line ends, so a line, a CR LF pair or a UTF-8 character cut across two
// reads is read whole. The sink sees each event once, during the call that
// completes it. Lines end at LF, CR or CR LF; an empty line delivers
// the event built so far. A line longer than `maxBytes`, or an event whose
// data lines add up to more, ends the stream as a failure: nothing more is
// read, and at most that many bytes are kept for a line and for an event.
class ServerSentEventReader {
public:
    using Sink = std::function<void(const ServerSentEvent&)>;

    explicit ServerSentEventReader(Sink sink, qsizetype maxBytes = HttpLimits::maxEventStreamBytes);

    // Reads the next bytes of the stream; false once a line or an event was
    // too large.
    bool feed(QByteArrayView bytes);
    bool failed() const { return failed_; }

private:
    bool fail();
    bool readLine(QByteArrayView line);
    void startEvent();

    Sink sink_;
    qsizetype maxBytes_;
    QByteArray pending_;
    bool skipLineFeed_ = false;
    bool failed_ = false;
    ServerSentEvent current_;
};
