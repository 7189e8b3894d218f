/*
 * Checks how strictly a team is read from JSON, who counts as its manager, and how a list is
 * thinned to one element per identity. The rows pair a JSON text with the parts expected from it:
 * unknown, missing and null members are accepted where they are optional, while a malformed part
 * rejects the whole team. The manager test builds its teams through the same reader.
 */
#include "commons/extensions/unique.h"
#include "team/models/team.h"

#include <QJsonDocument>
#include <QtTest>

// The team record read from the service's JSON, its manager test, and the
// list helper that keeps the first element of each identity.
class TestTeamRecords : public QObject {
    Q_OBJECT

    static std::optional<Team> read(const char* json)
    {
        // Text that is not a JSON object gives an empty object here, which lacks the key and so
        // yields no team.
        return Team::fromJson(QJsonDocument::fromJson(json).object());
    }

private slots:
    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("hasManager");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<int>("applications");
        QTest::addColumn<int>("accounts");

        // An account names its manager as plain text, whereas a team's manager is an object with a
        // user name and an e-mail. The application inside has no "account" member, the one below
        // has it as null, and both are accepted.
        const char* account =
            R"({"key":"k1","name":"Main","apple_id":"A","api_key_id":"B","manager":"demo",
                                  "applications":[{"key":"a1","name":"One","apple_name":"One","bundle_id":"b.one"}]})";
        const char* application =
            R"({"key":"a2","name":"Two","apple_name":"Two","bundle_id":"b.two","account":null})";
        // The unknown member "extra" must be ignored, so that a record with additional members can
        // still be read.
        QTest::newRow("complete")
            << QByteArray(R"({"key":"t1","name":"Ops","manager":{"username":"demo","email":"d@q"},
                              "members":["demo","alice"],"applications":[)") +
                   application + "],\"apple_developer_accounts\":[" + account + "],\"extra\":1}"
            << true << true << QStringList{"demo", "alice"} << 1 << 1;
        QTest::newRow("only key and name") << QByteArray(R"({"key":"t1","name":"Ops"})") << true
                                           << false << QStringList() << 0 << 0;
        // For these optional members null means the same as leaving them out.
        QTest::newRow("nulls") << QByteArray(
                                      R"({"key":"t1","name":"Ops","manager":null,"members":null,
                                                 "applications":null,"apple_developer_accounts":null})")
                               << true << false << QStringList() << 0 << 0;
        QTest::newRow("no key") << QByteArray(R"({"name":"Ops"})") << false << false
                                << QStringList() << 0 << 0;
        QTest::newRow("name not a text")
            << QByteArray(R"({"key":"t1","name":3})") << false << false << QStringList() << 0 << 0;
        // Half a manager is not treated as no manager: the team as a whole is rejected.
        QTest::newRow("manager without e-mail")
            << QByteArray(R"({"key":"t1","name":"Ops","manager":{"username":"demo"}})") << false
            << false << QStringList() << 0 << 0;
        // The one number among the members rejects the team; it is not skipped to leave just "a".
        QTest::newRow("member not a text")
            << QByteArray(R"({"key":"t1","name":"Ops","members":["a",2]})") << false << false
            << QStringList() << 0 << 0;
        QTest::newRow("malformed application")
            << QByteArray(R"({"key":"t1","name":"Ops","applications":[{"key":"a"}]})") << false
            << false << QStringList() << 0 << 0;
        // An empty object in place of the array is an error, although null in the same place is
        // accepted.
        QTest::newRow("accounts not an array")
            << QByteArray(R"({"key":"t1","name":"Ops","apple_developer_accounts":{}})") << false
            << false << QStringList() << 0 << 0;
    }

    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        const std::optional<Team> team = read(json);
        QCOMPARE(team.has_value(), valid);
        // Without a team there is nothing to dereference; the remaining columns of such rows are
        // just fillers.
        if (!valid)
            return;
        QFETCH(bool, hasManager);
        QFETCH(QStringList, members);
        QFETCH(int, applications);
        QFETCH(int, accounts);
        QCOMPARE(team->key, "t1");
        QCOMPARE(team->name, "Ops");
        QCOMPARE(team->manager.has_value(), hasManager);
        QCOMPARE(team->members, members);
        QCOMPARE(team->applications.size(), applications);
        QCOMPARE(team->appleDeveloperAccounts.size(), accounts);
        // first() must not be called on an empty list, so this runs for rows with an account. It
        // shows that the application nested in the account was read too.
        if (accounts)
            QCOMPARE(team->appleDeveloperAccounts.first().applications.first().key, "a1");
    }

    void isManager()
    {
        // The optional is dereferenced unchecked, so this JSON has to stay a valid team.
        const Team managed =
            *read(R"({"key":"t","name":"n","manager":{"username":"demo","email":"e"}})");
        QVERIFY(managed.isManager(QStringLiteral("demo")));
        // User names are compared with regard to case.
        QVERIFY(!managed.isManager(QStringLiteral("Demo")));
        QVERIFY(!managed.isManager(std::nullopt));
        const Team unmanaged = *read(R"({"key":"t","name":"n"})");
        QVERIFY(!unmanaged.isManager(QStringLiteral("demo")));
        // Two empty optionals compare equal in C++, so comparing the two names directly would make
        // an absent user the manager of a team that has none.
        QVERIFY(!unmanaged.isManager(std::nullopt));
    }

    void uniqueKeepsTheFirstOfEachIdentity()
    {
        // The numbers tell which occurrence survived: 1, 2 and 4 stay, while 3 and 5 repeat an
        // identity already seen.
        QList<std::pair<QString, int>> list{{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}, {"b", 5}};
        QList<std::pair<QString, int>>& same =
            unique(list, [](const auto& entry) { return entry.first; });
        // The list is changed in place and returned by reference, not copied.
        QCOMPARE(&same, &list);
        const QList<std::pair<QString, int>> expected{{"a", 1}, {"b", 2}, {"c", 4}};
        QCOMPARE(list, expected);
        QList<int> empty;
        QVERIFY(unique(empty, [](int value) { return value; }).isEmpty());
    }
};

QTEST_MAIN(TestTeamRecords)
#include "tst_team_records.moc"
