/*
 * Checks that a byte stream is split into the same events however it is cut into reads. The read
 * helper feeds the pieces in order to one ServerSentEventReader and lists each event it reports as
 * three texts, with a "<failed>" entry at the end if the reader gave up. The data-driven tests
 * compare that list for the bytes in one piece and for each way of cutting them in two. The limit
 * tests do the same with a small limit, and the last two tests cover split line ends and malformed
 * text.
 */
#include "commons/http/server_sent_event_reader.h"

#include <QtTest>

namespace {

using Events = QList<QStringList>; // each event as {id, event, data}

// The failure becomes one more entry in the list, so a single comparison covers the events and the
// way the stream ended.
Events read(const QList<QByteArray>& pieces,
            qsizetype maxLineBytes = HttpLimits::maxEventStreamBytes)
{
    Events events;
    ServerSentEventReader reader(
        [&events](const ServerSentEvent& event) {
            events.append({QString::fromUtf8(event.id), QString::fromUtf8(event.event),
                           QString::fromUtf8(event.data)});
        },
        maxLineBytes);
    for (const QByteArray& piece : pieces)
        reader.feed(piece);
    // Asked after the last piece, so the mark follows the events that were reported before the
    // failure.
    if (reader.failed())
        events.append({QStringLiteral("<failed>")});
    return events;
}

// Every way of cutting the bytes in two.
QList<QList<QByteArray>> everyCut(const QByteArray& bytes)
{
    QList<QList<QByteArray>> cuts;
    // Both ends are included: n bytes give n + 1 cuts, the first and last with an empty piece.
    for (qsizetype at = 0; at <= bytes.size(); ++at)
        cuts.append({bytes.left(at), bytes.mid(at)});
    return cuts;
}

} // namespace

Q_DECLARE_METATYPE(Events)

class TestServerSentEvents : public QObject {
    Q_OBJECT
private slots:
    void readsEvents_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Events>("expected");
        const QString euro = QString::fromUtf8("\xE2\x82\xAC");

        // The blank after "data:" is kept while the one after "event:" is dropped, and each data
        // line gets a line feed. The \\n inside the quotes is a backslash and an n, which the
        // reader leaves as they are.
        QTest::newRow("log event") << QByteArray("event: log\ndata: \"Compiling\\n\"\n\n")
                                   << Events{{"", "log", " \"Compiling\\n\"\n"}};
        QTest::newRow("crlf") << QByteArray("event: status\r\nid: 7\r\ndata:in_progress\r\n\r\n")
                              << Events{{"7", "status", "in_progress\n"}};
        // The second CR ends an empty line and so completes the event.
        QTest::newRow("lone cr") << QByteArray("event: substatus\rdata: x\r\r")
                                 << Events{{"", "substatus", " x\n"}};
        // The CR LF after y is one line end; were it two, the event would end there and z would go
        // to another.
        QTest::newRow("line ends of every kind, mixed")
            << QByteArray("event: a\ndata: x\rdata: y\r\ndata: z\n\r\n")
            << Events{{"", "a", " x\n y\n z\n"}};
        QTest::newRow("multi-byte character")
            << QByteArray("data: 10 \xE2\x82\xAC\n\n") << Events{{"", "", " 10 " + euro + "\n"}};
        // The last line has no colon and adds an empty data line, hence the second line feed at
        // the end.
        QTest::newRow("several data lines")
            << QByteArray("data: a\ndata:b\ndata\n\n") << Events{{"", "", " a\nb\n\n"}};
        // An empty line reports an event even when no field came before it.
        QTest::newRow("event without fields") << QByteArray("\n") << Events{{"", "", ""}};
        QTest::newRow("comment line")
            << QByteArray(": keep-alive\nevent: log\n\n") << Events{{"", "log", ""}};
        QTest::newRow("unknown fields and retry")
            << QByteArray("retry: 10\nfoo: bar\nevent:x\n\n") << Events{{"", "x", ""}};
        QTest::newRow("field without colon") << QByteArray("event\n\n") << Events{{"", "", ""}};
        QTest::newRow("one blank only")
            << QByteArray("event:  two\n\n") << Events{{"", " two", ""}};
        // The second event has no empty line after it, so it is not reported when the bytes run
        // out.
        QTest::newRow("unfinished event is kept back")
            << QByteArray("event: log\n\nevent: status\n") << Events{{"", "log", ""}};
        QTest::newRow("two events")
            << QByteArray("event: a\r\n\r\nevent: b\n\n") << Events{{"", "a", ""}, {"", "b", ""}};
    }

    // The same events whatever the place at which the network cut the bytes.
    void readsEvents()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Events, expected);
        QCOMPARE(read({bytes}), expected);
        for (const auto& pieces : everyCut(bytes))
            QCOMPARE(read(pieces), expected);
        // One byte at a time splits each CR LF and the three bytes of the euro sign at once, which
        // a cut in two cannot do.
        QList<QByteArray> single;
        for (char byte : bytes)
            single.append(QByteArray(1, byte));
        QCOMPARE(read(single), expected);
    }

    void lineOrEventLargerThanTheLimitEndsTheStream_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Events>("expected");
        const Events failed{{"<failed>"}};
        // The limit is 16 bytes, for a line and for one event's data.
        QTest::newRow("line of the limit, not ended") << QByteArray("data: 0123456789") << Events{};
        // "data: " and ten digits make exactly 16 bytes, which still fits.
        QTest::newRow("line of the limit, ended")
            << QByteArray("data: 0123456789\n\n") << Events{{"", "", " 0123456789\n"}};
        QTest::newRow("one byte more") << QByteArray("data: 0123456789a\n\n") << failed;
        // "event: " and nine digits make 16; counting the CR as part of the line would make it 17
        // and fail.
        QTest::newRow("CR LF not counted")
            << QByteArray("event: 012345678\r\n\r\n") << Events{{"", "012345678", ""}};
        // The limit has to hold for a line still being collected, or a stream without line ends
        // could grow without bound.
        QTest::newRow("without a line end")
            << QByteArray("data: ").append(QByteArray(100, 'x')) << failed;
        // The middle line has 19 bytes. The last event is well formed but comes after the failure,
        // so it is not reported.
        QTest::newRow("events before it are kept, none after")
            << QByteArray("event: a\n\nevent: 0123456789ab\n\nevent: b\n\n")
            << Events{{"", "a", ""}, {"<failed>"}};
        // Each line adds seven letters and a line feed: twice 8 is exactly 16.
        QTest::newRow("event data of the limit in short lines")
            << QByteArray("data:abcdefg\ndata:abcdefg\n\n")
            << Events{{"", "", "abcdefg\nabcdefg\n"}};
        // No line here is long, but three times 6 bytes of data is 18.
        QTest::newRow("event data over the limit in short lines")
            << QByteArray("data:abcde\ndata:abcde\ndata:abcde\n\n") << failed;
        // The third line already brings the data to 18, so the failure does not wait for an empty
        // line.
        QTest::newRow("event data over the limit, never dispatched")
            << QByteArray("event: a\n\ndata:abcde\ndata:abcde\ndata:abcde\ndata:abcde")
            << Events{{"", "a", ""}, {"<failed>"}};
        // 16 and 8 bytes would be 24 together; the count starts again once an event is reported.
        QTest::newRow("each event's data counts apart")
            << QByteArray("data:abcdefg\ndata:abcdefg\n\ndata:abcdefg\n\n")
            << Events{{"", "", "abcdefg\nabcdefg\n"}, {"", "", "abcdefg\n"}};
    }

    // Whatever the cuts, the same events and the same failure; a failed reader
    // reads nothing more.
    void lineOrEventLargerThanTheLimitEndsTheStream()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Events, expected);
        QCOMPARE(read({bytes}, 16), expected);
        for (const auto& pieces : everyCut(bytes))
            QCOMPARE(read(pieces, 16), expected);
    }

    void crAtTheEndOfAReadIsOneLineEnd()
    {
        // The LF opening the second piece belongs to the CR before it. Taken as a line end of its
        // own, it would report the event early and the next CR LF would report an empty one.
        QCOMPARE(read({"event: a\r", "\n", "\r", "\n"}), (Events{{"", "a", ""}}));
        // A second CR is a line end of its own, so the event is reported without waiting for more
        // bytes.
        QCOMPARE(read({"event: a\r", "\r"}), (Events{{"", "a", ""}}));
    }

    void malformedUtf8DoesNotStopTheStream()
    {
        // The bytes FF and FE do not occur in UTF-8. The test leaves open what text they turn into
        // and asks for two events, the second intact.
        const Events events = read({"data: \xFF\xFE\n\nevent: log\n\n"});
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[1][1], QStringLiteral("log"));
    }
};

QTEST_GUILESS_MAIN(TestServerSentEvents)
#include "tst_server_sent_events.moc"
