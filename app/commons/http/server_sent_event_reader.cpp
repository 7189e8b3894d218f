#include "commons/http/server_sent_event_reader.h"

#include <cstring>

namespace {

// Finds the ends of lines, CR, LF or CR LF, in one piece of the stream. A
// stream seldom holds a CR: it is looked for once over the rest of the piece,
// not once per line.
class LineEnds {
public:
    explicit LineEnds(QByteArrayView bytes)
        : bytes_(bytes)
    {
    }

    // The first CR or LF at or after `from`, or -1.
    qsizetype next(qsizetype from)
    {
        if (carriageReturn_ != none && carriageReturn_ < from)
            carriageReturn_ = find('\r', from, bytes_.size());
        const qsizetype lineFeed =
            find('\n', from, carriageReturn_ == none ? bytes_.size() : carriageReturn_);
        return lineFeed == none ? carriageReturn_ : lineFeed;
    }

private:
    static constexpr qsizetype none = -1;

    qsizetype find(char c, qsizetype from, qsizetype to) const
    {
        const auto* found =
            static_cast<const char*>(std::memchr(bytes_.data() + from, c, std::size_t(to - from)));
        return found ? found - bytes_.data() : none;
    }

    QByteArrayView bytes_;
    // The first CR at or after the last place looked from; before anything
    // was looked for, a place before the piece.
    qsizetype carriageReturn_ = -2;
};

void setField(QByteArray& field, QByteArrayView value)
{
    field.truncate(0);
    field.append(value);
}

} // namespace

ServerSentEventReader::ServerSentEventReader(Sink sink, qsizetype maxBytes)
    : sink_(std::move(sink))
    , maxBytes_(maxBytes)
{
}

bool ServerSentEventReader::fail()
{
    failed_ = true;
    pending_ = {};
    current_ = {};
    return false;
}

bool ServerSentEventReader::feed(QByteArrayView bytes)
{
    if (failed_)
        return false;
    qsizetype start = 0;
    if (skipLineFeed_ && !bytes.isEmpty()) {
        skipLineFeed_ = false;
        if (bytes.front() == '\n')
            start = 1;
    }
    LineEnds lineEnds(bytes);
    while (start < bytes.size()) {
        const qsizetype end = lineEnds.next(start);
        if (end < 0) {
            if (pending_.size() + (bytes.size() - start) > maxBytes_)
                return fail();
            pending_.append(bytes.sliced(start));
            return true;
        }
        const QByteArrayView piece = bytes.sliced(start, end - start);
        if (pending_.size() + piece.size() > maxBytes_)
            return fail();
        bool read = true;
        if (pending_.isEmpty()) {
            read = readLine(piece);
        } else {
            pending_.append(piece);
            read = readLine(pending_);
            pending_.clear();
        }
        if (!read)
            return fail();
        start = end + 1;
        if (bytes[end] == '\r') {
            if (start == bytes.size())
                skipLineFeed_ = true;
            else if (bytes[start] == '\n')
                ++start;
        }
    }
    return true;
}

// Empties the fields and keeps their blocks for the next event (a stream of
// log chunks would otherwise allocate for each chunk). A block the sink kept a
// copy of is left to that copy.
void ServerSentEventReader::startEvent()
{
    current_.id.truncate(0);
    current_.event.truncate(0);
    current_.data.truncate(0);
}

// False when the line makes the event's data too large.
bool ServerSentEventReader::readLine(QByteArrayView line)
{
    if (line.isEmpty()) {
        sink_(current_);
        startEvent();
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon == 0)
        return true;
    const QByteArrayView field = colon < 0 ? line : line.first(colon);
    if (field == "data") {
        const QByteArrayView value = line.size() > 5 ? line.sliced(5) : QByteArrayView();
        if (current_.data.size() + value.size() + 1 > maxBytes_)
            return false;
        current_.data.append(value);
        current_.data.append('\n');
        return true;
    }
    QByteArrayView value = colon < 0 ? QByteArrayView() : line.sliced(colon + 1);
    if (value.startsWith(' '))
        value = value.sliced(1);
    if (field == "event")
        setField(current_.event, value);
    else if (field == "id")
        setField(current_.id, value);
    return true;
}
