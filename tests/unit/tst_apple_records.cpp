/*
 * Checks how JSON objects become DeveloperAccount and Application records, how an application is
 * written back, and how a map of error texts is spread over two error records. A row's text goes
 * through parse() into fromJson(), whose result holds no value when a key is missing or has the
 * wrong type. The two records nest each other: an account can carry applications, and an
 * application its account. Qt Test runs a function ending in _data first, then its namesake once
 * for each row.
 */
#include "apple_development/models/apple_add_errors.h"
#include "apple_development/models/application.h"
#include "apple_development/models/application_create_import_errors.h"
#include "apple_development/models/developer_account.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

QJsonValue parse(const QByteArray& json)
{
    // The brackets let a row hold a value of whatever shape, as the array's first element is taken
    // out again as a QJsonValue. Text that is not JSON gives an empty array, whose first() is an
    // undefined value, so a typo in a row looks like a record that was refused.
    return QJsonDocument::fromJson("[" + json + "]").array().first();
}

// Both fragments lack their closing brace, so that a row can add keys before it closes the object.
// An account inside an application therefore needs two braces at the end, one for each object.
const QByteArray account =
    R"({"key":"k1","name":"Main","apple_id":"A1B2C3D4E5","api_key_id":"KEY1234567","manager":"demo")";
const QByteArray application =
    R"({"key":"a1","name":"Demo","apple_name":"XC demo","bundle_id":"com.quorix.demo")";

} // namespace

class TestAppleRecords : public QObject {
    Q_OBJECT

private slots:
    void developerAccountFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("applications");

        QTest::newRow("no applications") << account + "}" << true << 0;
        QTest::newRow("null applications") << account + R"(,"applications":null})" << true << 0;
        // The same application comes twice and both copies count, so entries with equal keys are
        // not merged.
        QTest::newRow("nested applications")
            << account + R"(,"applications":[)" + application + "}," + application + "}]}" << true
            << 2;
        QTest::newRow("other keys ignored")
            << account + R"(,"api_issuer_id":"x","extra":1})" << true << 0;
        QTest::newRow("applications not a list")
            << account + R"(,"applications":{}})" << false << 0;
        // One nested application that cannot be read refuses the whole account; it is not dropped
        // from the list.
        QTest::newRow("malformed nested application")
            << account + R"(,"applications":[{"key":"a1"}]})" << false << 0;
        QTest::newRow("missing manager")
            << QByteArray(R"({"key":"k1","name":"Main","apple_id":"A","api_key_id":"B"})") << false
            << 0;
        QTest::newRow("number as key")
            << QByteArray(
                   R"({"key":1,"name":"Main","apple_id":"A","api_key_id":"B","manager":"m"})")
            << false << 0;
        QTest::newRow("null name")
            << QByteArray(
                   R"({"key":"k1","name":null,"apple_id":"A","api_key_id":"B","manager":"m"})")
            << false << 0;
        QTest::newRow("not an object") << QByteArray(R"(["k1"])") << false << 0;
    }

    void developerAccountFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(int, applications);
        const auto read = DeveloperAccount::fromJson(parse(json));
        QCOMPARE(read.has_value(), valid);
        // Past this point the optional is dereferenced and compared with the values of the account
        // fragment, so a row marked valid has to be built from that fragment.
        if (!valid)
            return;
        QCOMPARE(read->key, QStringLiteral("k1"));
        QCOMPARE(read->appleId, QStringLiteral("A1B2C3D4E5"));
        QCOMPARE(read->apiKeyId, QStringLiteral("KEY1234567"));
        QCOMPARE(read->manager, QStringLiteral("demo"));
        QCOMPARE(read->applications.size(), applications);
        QCOMPARE(read->toString(), QStringLiteral("Main (k1)"));
    }

    void applicationFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");

        // The text of an application without an account; a missing key and a null one must give
        // the same.
        const QString longForm = QStringLiteral("Application(name: Demo, key: a1, appleName: XC "
                                                "demo, bundleId: com.quorix.demo, account: null)");
        QTest::newRow("without account") << application + "}" << true << longForm;
        QTest::newRow("null account") << application + R"(,"account":null})" << true << longForm;
        // With an account, the text is that of the account alone, and the application's own fields
        // do not show in it.
        QTest::newRow("with account") << application + R"(,"account":)" + account + "}}" << true
                                      << QStringLiteral("Main (k1)");
        QTest::newRow("account not an object")
            << application + R"(,"account":"k1"})" << false << QString();
        QTest::newRow("malformed account")
            << application + R"(,"account":{"key":"k1"}})" << false << QString();
        QTest::newRow("missing bundle id")
            << QByteArray(R"({"key":"a1","name":"Demo","apple_name":"x"})") << false << QString();
        QTest::newRow("boolean name")
            << QByteArray(R"({"key":"a1","name":true,"apple_name":"x","bundle_id":"b"})") << false
            << QString();
    }

    void applicationFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(QString, text);
        const auto read = Application::fromJson(parse(json));
        QCOMPARE(read.has_value(), valid);
        if (valid)
            QCOMPARE(read->toString(), text);
    }

    void writingKeepsTheServiceKeys()
    {
        const auto read = Application::fromJson(
            parse(application + R"(,"account":)" + account + R"(,"applications":[]}})"));
        QVERIFY(read);
        const QJsonObject written = read->toJson();
        // QJsonObject returns its keys sorted, so the expected lists are alphabetical whatever the
        // order of writing. The empty "applications" list of the nested account was read but must
        // not be written back.
        QCOMPARE(written.keys(),
                 (QStringList{"account", "apple_name", "bundle_id", "key", "name"}));
        QCOMPARE(written.value("account").toObject().keys(),
                 (QStringList{"api_key_id", "apple_id", "key", "manager", "name"}));
        QCOMPARE(Application::fromJson(written)->account->toString(), QStringLiteral("Main (k1)"));

        Application withoutAccount = *read;
        withoutAccount.account.reset();
        // isNull() holds for a JSON null and not for the undefined value of a missing key, so the
        // key must still be written when there is no account.
        QVERIFY(withoutAccount.toJson().value("account").isNull());
    }

    void errorRecordsReadTheirFields()
    {
        const QMap<QString, QString> errors{{"api_private_key", "bad key"},
                                            {"apple_id", "bad team"},
                                            {"non_field_errors", "refused"},
                                            {"bundle_id", "taken"}};
        const AppleAddErrors add = AppleAddErrors::fromErrors(errors);
        QCOMPARE(add.apiPrivateKey, QStringLiteral("bad key"));
        QCOMPARE(add.appleId, QStringLiteral("bad team"));
        QCOMPARE(add.nonFieldErrors, QStringLiteral("refused"));
        // A field whose key is not in the map stays without a value, which is different from
        // holding an empty text.
        QVERIFY(!add.name && !add.apiKeyId && !add.apiIssuerId && !add.detail);

        const auto create = ApplicationCreateImportErrors::fromErrors(errors);
        QCOMPARE(create.bundleId, QStringLiteral("taken"));
        QCOMPARE(create.nonFieldErrors, QStringLiteral("refused"));
        QVERIFY(!create.name && !create.account && !create.detail);
    }
};

QTEST_GUILESS_MAIN(TestAppleRecords)
#include "tst_apple_records.moc"
