// The records of a configuration build's remote session: connection details,
// the remote-port rule, the RustDesk address and git's change counts.

#include "builds/models/build_connect_model.h"
#include "builds/models/forwarded_remote_port.h"
#include "builds/models/rustdesk_address.h"
#include "builds/services/git_patch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtTest>

namespace {

// A set of details that passes as it stands. The refusal test spoils one key at a time, so a
// refusal can be put down to that key.
QJsonObject completeDetails()
{
    return QJsonDocument::fromJson(R"({
        "key": "b1", "name": "My build", "host_ip": "127.0.0.2", "remote_desktop_status": "running",
        "rustdesk_id": "123 456 789", "rustdesk_password": "p&ss#w?rd x", "remote_desktop_port": 5900,
        "ssh_port": 2222, "password": "secret", "stop_time": "2026-12-15T21:00:00Z"})")
        .object();
}

} // namespace

// Lets an optional port be a column of the test table.
Q_DECLARE_METATYPE(std::optional<int>)

class TestRemoteConfigurationRecords : public QObject {
    Q_OBJECT

private slots:
    void readsCompleteConnectionDetails()
    {
        const auto model = BuildConnectModel::fromJson(completeDetails());
        QVERIFY(model);
        QCOMPARE(model->hostIp, QStringLiteral("127.0.0.2"));
        QCOMPARE(model->sshPort, 2222);
        QCOMPARE(model->remoteDesktopPort, 5900);
        QCOMPARE(model->rustdeskPassword, QStringLiteral("p&ss#w?rd x"));
        // The "Z" in the text means UTC, so the expected time is built in UTC and does not depend
        // on the machine's time zone.
        QCOMPARE(model->stopTime, QDateTime(QDate(2026, 12, 15), QTime(21, 0), Qt::UTC));
    }

    void refusesDetailsWithAMissingOrMistypedKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
        QTest::addColumn<QString>("named");

        QTest::newRow("no key") << "key" << QJsonValue(QJsonValue::Undefined) << "key";
        QTest::newRow("status not a text")
            << "remote_desktop_status" << QJsonValue(3) << "remote_desktop_status";
        QTest::newRow("ssh port as text") << "ssh_port" << QJsonValue("22") << "ssh_port";
        // A fraction is refused and not cut down to 22.
        QTest::newRow("ssh port fractional") << "ssh_port" << QJsonValue(22.5) << "ssh_port";
        // A default QJsonValue is null, not undefined, so the key stays in place with a null
        // value.
        QTest::newRow("vnc port null")
            << "remote_desktop_port" << QJsonValue() << "remote_desktop_port";
        QTest::newRow("password missing")
            << "password" << QJsonValue(QJsonValue::Undefined) << "password";
        QTest::newRow("stop time not a date")
            << "stop_time" << QJsonValue("tomorrow") << "stop_time";
    }

    void refusesDetailsWithAMissingOrMistypedKey()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, named);
        // Each row starts from a fresh complete object, so changes do not add up.
        QJsonObject details = completeDetails();
        if (value.isUndefined())
            details.remove(key);
        else
            details.insert(key, value);
        QString problem;
        QVERIFY(!BuildConnectModel::fromJson(details, &problem));
        // The message has to name the offending key, not merely report a failure.
        QVERIFY2(problem.contains(named), qPrintable(problem));
        // A document that is not an object at all is refused as well.
        QVERIFY(!BuildConnectModel::fromJson(QJsonValue(QJsonArray{}), &problem));
    }

    // With no remote port, or with 22 or 5900, the result is the 3000 given first in
    // TunnelInformation; another port such as 8080 is used as it is.
    void remotePortRule_data()
    {
        QTest::addColumn<std::optional<int>>("remotePort");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << std::optional<int>() << 3000;
        QTest::newRow("ssh") << std::optional<int>(22) << 3000;
        QTest::newRow("vnc") << std::optional<int>(5900) << 3000;
        QTest::newRow("other") << std::optional<int>(8080) << 8080;
    }

    void remotePortRule()
    {
        QFETCH(std::optional<int>, remotePort);
        QFETCH(int, expected);
        QCOMPARE(
            forwardedRemotePort(TunnelInformation{3000, QStringLiteral("localhost"), remotePort}),
            expected);
    }

    void rustdeskAddressEncodesItsValues_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << "123456789"
                               << "abc"
                               << QByteArray("rustdesk://connection/new/123456789?password=abc");
        // Left as they are, "&" would end the password, "#" would start the fragment, and the
        // blank would not be valid in an address.
        QTest::newRow("separators")
            << "12 34"
            << "a&b=c#d?e f"
            << QByteArray("rustdesk://connection/new/12%2034?password=a%26b%3Dc%23d%3Fe%20f");
        // A bare "/" would split the id into two path segments. "%" must become %25 or it would be
        // read as an escape, and "+" becomes %2B because form decoders take it for a blank.
        QTest::newRow("slash and percent")
            << "1/2"
            << "50%+" << QByteArray("rustdesk://connection/new/1%2F2?password=50%25%2B");
    }

    // Compares the encoded bytes first, then decodes the password again to show that nothing was
    // lost on the way.
    void rustdeskAddressEncodesItsValues()
    {
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(QByteArray, expected);
        const QUrl address = rustdeskAddress(id, password);
        QCOMPARE(address.toEncoded(), expected);
        QCOMPARE(QUrlQuery(address).queryItemValue("password", QUrl::FullyDecoded), password);
    }

    // Records are separated by zero bytes. A binary file has "-" for both counts, which gives 0, 0
    // and the flag set. A rename has an empty path, followed by the old and the new name; the new
    // one is kept.
    void parsesGitNumstat()
    {
        // The literal is split after each record for a reason: written together, "\0" and the
        // following "12" would be read as the single octal escape \012.
        static const char raw[] = "3\t1\tios/Runner/Info.plist\0"
                                  "12\t0\tios/Runner/Notes.md\0"
                                  "-\t-\tios/Runner/icon.png\0"
                                  "0\t0\t\0old name.txt\0new name.txt\0";
        // The size is passed because the data holds zero bytes, and a plain C string would end at
        // the first. The 1 taken off is the terminator the compiler adds, not the zero that ends
        // the last record.
        const QByteArray output(raw, sizeof raw - 1);
        const QList<PatchFileChange> expected{{"ios/Runner/Info.plist", 3, 1, false},
                                              {"ios/Runner/Notes.md", 12, 0, false},
                                              {"ios/Runner/icon.png", 0, 0, true},
                                              {"new name.txt", 0, 0, false}};
        QCOMPARE(GitPatch::parseNumstat(output), expected);
        QVERIFY(GitPatch::parseNumstat({}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRemoteConfigurationRecords)
#include "tst_remote_configuration_records.moc"
