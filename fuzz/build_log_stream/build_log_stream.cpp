// A build's event stream as the service sends it: read into events, each
// "log" event's data unescaped, alike in UTF-8 and in UTF-16. The events do
// not depend on where the network cut the bytes, and unescaping always yields
// valid UTF-16. With a short limit, a too-long line or too much data in one
// event ends the stream at the same place whatever the cuts, and no event
// holds more data than the limit.

#include "commons/http/server_sent_event_reader.h"
#include "commons/utils/unescape.h"
#include "fuzz_check.h"

#include <QList>

namespace {

constexpr qsizetype shortLineLimit = 24;

QList<QStringList> readEvents(const QByteArray& input, qsizetype cut,
                              qsizetype maxLineBytes = HttpLimits::maxEventStreamBytes)
{
    QList<QStringList> events;
    ServerSentEventReader reader(
        [&events, maxLineBytes](const ServerSentEvent& event) {
            fuzzCheck(event.data.size() <= maxLineBytes,
                      "an event holds no more data than the limit");
            const QString data = QString::fromUtf8(event.data);
            const bool log = event.event == QByteArrayView("log");
            const QString text = log ? unescape(data) : data;
            if (log) {
                QByteArray direct(event.data.size(), '\0');
                if (const auto written = unescapeUtf8(event.data, direct.data()))
                    fuzzCheck(direct.first(*written) == text.toUtf8(),
                              "the UTF-8 reading unescapes as the text one");
            }
            events.append({QString::fromUtf8(event.id), QString::fromUtf8(event.event), text});
        },
        maxLineBytes);
    const bool firstRead = reader.feed(QByteArrayView(input).first(cut));
    const bool secondRead = reader.feed(QByteArrayView(input).sliced(cut));
    fuzzCheck(firstRead || !secondRead, "a failed reader stays failed");
    if (reader.failed())
        events.append({QStringLiteral("failed")});
    return events;
}

bool isValidUtf16(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate()) {
            if (i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (text[i].isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    const QList<QStringList> whole = readEvents(input, input.size());
    fuzzCheck(readEvents(input, input.size() / 2) == whole, "a cut between reads changes nothing");
    fuzzCheck(readEvents(input, input.size() / 3) == whole, "a cut between reads changes nothing");
    const QList<QStringList> limited = readEvents(input, input.size(), shortLineLimit);
    fuzzCheck(readEvents(input, input.size() / 2, shortLineLimit) == limited,
              "a cut between reads changes nothing under a line limit");
    for (const QStringList& event : whole)
        if (event[1] == QLatin1String("log"))
            fuzzCheck(isValidUtf16(event[2]), "unescaping yields valid UTF-16");
    return 0;
}
