// When the request layer sends a call again: only a GET, after a busy answer
// for as long as the service asks (in seconds or as an HTTP date), a few
// times at most, and once at once after a connection closed before any answer.

#include "commons/http/http_limits.h"
#include "commons/http/repeat_policy.h"

#include <QTimeZone>
#include <QtTest>

namespace {

using namespace std::chrono_literals;
using Failure = ResponseDecoder::Failure;

// The policy gets this fixed time as its clock, so a Retry-After date turns into an exact number
// of seconds.
const QDateTime now(QDate(2026, 12, 18), QTime(7, 30, 0), QTimeZone::utc());

// Leaving out retryAfter gives an empty value, which the rows use for an answer without the
// header.
RepeatPolicy::Outcome answer(int status, const QByteArray& retryAfter = {})
{
    HttpResponse response;
    response.statusCode = status;
    response.retryAfter = retryAfter;
    return response;
}

RepeatPolicy::Outcome closedUnanswered()
{
    // The last member is set here and left at its default in the timeout row further down, which
    // must not be repeated.
    return Failure{APIErrors::socketError, QStringLiteral("closed"), true};
}

// The waits before each try after the first, in seconds; -1 where the
// outcome stood.
QList<int> waitsFor(bool repeatable, const QList<RepeatPolicy::Outcome>& outcomes)
{
    // One policy sees the whole list, so the tries it has already granted count against the later
    // outcomes.
    RepeatPolicy policy(repeatable);
    QList<int> waits;
    for (const RepeatPolicy::Outcome& outcome : outcomes) {
        const auto wait = policy.next(outcome, now);
        // Zero is a real wait, "again at once", so a refusal needs a value of its own.
        waits << (wait ? int(wait->count()) : -1);
    }
    return waits;
}

} // namespace

// Qt Test keeps the columns as meta types, so the outcome type has to be known to Qt's type
// system.
Q_DECLARE_METATYPE(RepeatPolicy::Outcome)

class TestRepeatPolicy : public QObject {
    Q_OBJECT
private slots:
    void waitsAsTheServiceAsks_data()
    {
        QTest::addColumn<bool>("repeatable");
        QTest::addColumn<QList<RepeatPolicy::Outcome>>("outcomes");
        QTest::addColumn<QList<int>>("waits");

        const auto busy = answer(429, "2");
        QTest::newRow("429 in seconds") << true << QList{busy} << QList{2};
        // 07:30:12 less the fixed 07:30:00 gives 12 s.
        QTest::newRow("429 as a date")
            << true << QList{answer(429, "Fri, 18 Dec 2026 07:30:12 GMT")} << QList{12};
        // The two-digit year 26 has to be read as 2026; as 1926 the date would be long gone and
        // the wait would be 1.
        QTest::newRow("429 as an obsolete date")
            << true << QList{answer(429, "Friday, 18-Dec-26 07:30:03 GMT")} << QList{3};
        // This form names no time zone and is taken as UTC.
        QTest::newRow("429 as a C date")
            << true << QList{answer(429, "Fri Dec 18 07:30:04 2026")} << QList{4};
        // A date half an hour ago gives the shortest wait of one second, neither zero nor the
        // default; a plain "0" is raised to one second as well.
        QTest::newRow("429 with a date gone by")
            << true << QList{answer(429, "Fri, 18 Dec 2026 07:00:00 GMT")} << QList{1};
        QTest::newRow("429 asking for no wait") << true << QList{answer(429, "0")} << QList{1};
        QTest::newRow("429 without Retry-After")
            << true << QList{answer(429)} << QList{int(HttpLimits::defaultBusyWait.count())};
        QTest::newRow("429 with an unreadable Retry-After")
            << true << QList{answer(429, "soon")}
            << QList{int(HttpLimits::defaultBusyWait.count())};
        // A negative number counts as unreadable and gets the default wait, unlike a date gone by.
        QTest::newRow("429 with a negative Retry-After")
            << true << QList{answer(429, "-5")} << QList{int(HttpLimits::defaultBusyWait.count())};
        // A wait that is too long is not cut down to the limit: the call is given up and the 429
        // stands.
        QTest::newRow("429 asking for longer than the client waits")
            << true << QList{answer(429, "3600")} << QList{-1};
        QTest::newRow("503 with Retry-After") << true << QList{answer(503, "1")} << QList{1};
        QTest::newRow("503 without Retry-After: down, not busy")
            << true << QList{answer(503)} << QList{-1};
        // Three repeats are granted; the fourth busy answer stands.
        QTest::newRow("busy at every try")
            << true << QList{busy, busy, busy, busy} << QList{2, 2, 2, -1};
        // The Retry-After on these answers must make no difference, not even on the 500 and 502.
        QTest::newRow("other statuses stand")
            << true << QList{answer(500, "1"), answer(502, "1"), answer(200, "1")}
            << QList{-1, -1, -1};

        // The first close is repeated with no wait, the second one stands.
        QTest::newRow("closed before any answer: once more at once")
            << true << QList{closedUnanswered(), closedUnanswered()} << QList{0, -1};
        QTest::newRow("other failures stand")
            << true << QList<RepeatPolicy::Outcome>{Failure{APIErrors::timeOutError, {}}}
            << QList{-1};

        // The outcomes are the same as in rows above that were repeated; the false flag alone
        // turns them into refusals.
        QTest::newRow("a call that changes something: busy") << false << QList{busy} << QList{-1};
        QTest::newRow("a call that changes something: closed")
            << false << QList{closedUnanswered()} << QList{-1};
    }

    void waitsAsTheServiceAsks()
    {
        QFETCH(bool, repeatable);
        QFETCH(QList<RepeatPolicy::Outcome>, outcomes);
        // QTEST fetches the "waits" column itself and compares it with the result.
        QTEST(waitsFor(repeatable, outcomes), "waits");
    }
};

QTEST_GUILESS_MAIN(TestRepeatPolicy)
#include "tst_repeat_policy.moc"
