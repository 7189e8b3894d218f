/*
 * Checks when a session's token is renewed, in three steps that build on one another: the delay
 * worked out from the time remaining, the expiry read from the token's payload, and the renewal
 * time that SessionRenewal plans from both. The helpers build three-part tokens around a chosen
 * payload. The last test passes its token through TokenManager's static registration, so a token
 * must be registered before start() and taken away again after the test.
 */
#include "locator.h"
#include "user/models/token_model.h"
#include "user/services/session_renewal.h"
#include "user/services/token_manager.h"

#include <QtTest>

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// The parts of a JWT are base64url without padding; plain toBase64() would put '+', '/' and '='
// into the token.
QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A token whose payload is the given JSON text, with a signature nobody checks here.
QString tokenWithPayload(const QByteArray& payload)
{
    // Header, payload and signature are joined by dots. The signature is a fixed text, so it does
    // not match the payload.
    return QString::fromLatin1(base64Url("{\"alg\":\"HS256\",\"typ\":\"JWT\"}") + '.' +
                               base64Url(payload) + ".c2lnbmF0dXJl");
}

QString tokenExpiringAt(const QDateTime& expiry)
{
    // The expiry goes in as whole seconds since the epoch, so a time with milliseconds would not
    // come back unchanged.
    return tokenWithPayload(
        "{\"user_id\":1,\"exp\":" + QByteArray::number(expiry.toSecsSinceEpoch()) + "}");
}

} // namespace

// When the session's token is renewed: from its expiry, by the wall clock.
class TestRenewalTiming : public QObject {
    Q_OBJECT

    QDateTime now_ = QDateTime(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC);

private slots:
    // Qt Test runs this after each data row too, so a token registered by one row is gone before
    // the next.
    void cleanup() { TokenManager::unregisterToken(); }

    void renewalDelay_data()
    {
        QTest::addColumn<milliseconds>("remaining");
        QTest::addColumn<milliseconds>("delay");
        QTest::newRow("an hour: at four fifths") << milliseconds(1h) << milliseconds(48min);
        // Four fifths of four minutes would be 3 min 12 s and leave 48 s; the row wants a full
        // minute left.
        QTest::newRow("four minutes: a minute before") << milliseconds(4min) << milliseconds(3min);
        // A minute before the end would be after 10 s here, so half the time, 35 s, is expected
        // instead.
        QTest::newRow("seventy seconds: at half") << milliseconds(70s) << milliseconds(35s);
        QTest::newRow("four seconds: at half") << milliseconds(4s) << milliseconds(2s);
        // Half of 1.5 s would be 750 ms; the expected delay is the minimum gap in its place.
        QTest::newRow("under two seconds: the minimum gap")
            << milliseconds(1500ms) << SessionRenewal::minimumGap;
    }

    void renewalDelay()
    {
        QFETCH(milliseconds, remaining);
        QFETCH(milliseconds, delay);
        QCOMPARE(SessionRenewal::renewalDelay(remaining), delay);
    }

    void expiry_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QDateTime>("expiry");
        const QDateTime none;
        // This is 25 December 2026, 09:00 UTC.
        const QDateTime at = QDateTime::fromSecsSinceEpoch(1798189200, Qt::UTC);
        QTest::newRow("integer exp") << tokenWithPayload("{\"exp\":1798189200}") << at;
        // The fraction is dropped, not rounded: .75 still gives the whole second below it.
        QTest::newRow("fractional exp") << tokenWithPayload("{\"exp\":1798189200.75}") << at;
        QTest::newRow("no exp") << tokenWithPayload("{\"user_id\":1}") << none;
        QTest::newRow("exp as text") << tokenWithPayload("{\"exp\":\"1798189200\"}") << none;
        QTest::newRow("negative exp") << tokenWithPayload("{\"exp\":-5}") << none;
        // 1e300 is a valid JSON number but far outside the dates accepted, so it must read as no
        // expiry.
        QTest::newRow("exp past year 9999") << tokenWithPayload("{\"exp\":1e300}") << none;
        QTest::newRow("payload not an object") << tokenWithPayload("[1798189200]") << none;
        QTest::newRow("payload not JSON") << tokenWithPayload("exp=1798189200") << none;
        QTest::newRow("two parts") << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjF9") << none;
        QTest::newRow("not base64url") << QStringLiteral("a.eyJle$HAiOjF9.c") << none;
        QTest::newRow("not Latin-1") << QStringLiteral("a.eyJleHAiOjF9\u00e9\u4e00.c") << none;
        QTest::newRow("opaque text") << QStringLiteral("a.b.c") << none;
        QTest::newRow("empty") << QString() << none;
        // The payload itself is well formed and has a good exp; its length, over 26,000 characters
        // once encoded, is what has it refused.
        QTest::newRow("longer than any token")
            << tokenWithPayload("{\"exp\":1798189200,\"pad\":\"" + QByteArray(20000, 'x') + "\"}")
            << none;
    }

    void expiry()
    {
        QFETCH(QString, token);
        QFETCH(QDateTime, expiry);
        const std::optional<QDateTime> read = TokenModel{token}.expiry();
        // A missing expiry becomes a null QDateTime, which is how the rows write "none".
        QCOMPARE(read.value_or(QDateTime()), expiry);
    }

    // The renewal time follows the registered token's expiry, by the
    // computer's wall clock; a token that cannot be read or has run out by
    // that clock is left to the service's refusal.
    void plannedFromTheTokenExpiry_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QDateTime>("renewal");
        // Four fifths of 3600 s is 2880 s; in the next row 480 s of 600 s leaves two minutes, so
        // the one-minute rule does not come in.
        QTest::newRow("an hour left") << tokenExpiringAt(now_.addSecs(3600)) << now_.addSecs(2880);
        QTest::newRow("ten minutes left")
            << tokenExpiringAt(now_.addSecs(600)) << now_.addSecs(480);
        QTest::newRow("expired by this clock") << tokenExpiringAt(now_.addSecs(-30)) << QDateTime();
        QTest::newRow("no readable expiry") << QStringLiteral("a.b.c") << QDateTime();
    }

    void plannedFromTheTokenExpiry()
    {
        QFETCH(QString, token);
        QFETCH(QDateTime, renewal);
        TokenManager::registerToken(TokenModel{token});
        // The clock is handed in and stands still at now_, so the planned time can be compared
        // exactly.
        SessionRenewal renewal_([this] { return now_; });
        renewal_.start();
        QCOMPARE(renewal_.renewalTime().value_or(QDateTime()), renewal);
        renewal_.stop();
        // Stopping must also forget the planned time, even for rows that had one.
        QVERIFY(!renewal_.renewalTime());
    }
};

QTEST_GUILESS_MAIN(TestRenewalTiming)
#include "tst_renewal_timing.moc"
