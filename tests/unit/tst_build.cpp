/*
 * Checks how a Build is read from JSON and how it answers questions about its type, status, colour
 * and finish time. The rows hold small objects that name just the key under test, which works
 * because absent keys are allowed while a value of the wrong type refuses the whole build. The
 * build type and the status code are each kept in two forms, a meaning to branch on and a text to
 * show, and the two follow different rules for letter case and for absence. The time test also
 * moves the process through several time zones.
 */
#include "builds/models/build.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

std::optional<Build> parse(const QByteArray& json)
{
    // Text that is malformed or is not an object gives an empty object here, and an empty object
    // is a valid build. A typo in a row thus shows up as a build without fields and not as a
    // refusal.
    return Build::fromJson(QJsonDocument::fromJson(json).object());
}

} // namespace

class TestBuild : public QObject {
    Q_OBJECT
private slots:
    void readsEveryField()
    {
        const auto build =
            parse(R"({"key":"k1","name":"n","application":"App","build_type":"Ad Hoc",
            "creator":"demo","flutter_version":"3.24.5","min_sdk":"12.0","app_version":"1.2.3",
            "build_number":17,"mode":"release","target":"lib/main.dart","flavor":null,
            "status":"Succeeded","status_code":"succeeded","certificate":"c","profile":"p",
            "remote_desktop_status":null,"finish_time":"2023-05-04T13:07:00Z",
            "appKey":"a","source":"s","substatus":null,"substatus_code":null,
            "start_time":"2023-05-04T12:00:00Z","error_message":"Xcode build failed"})");
        QVERIFY(build);
        QCOMPARE(build->key, QStringLiteral("k1"));
        QCOMPARE(build->applicationKey, QStringLiteral("a"));
        // The build type is lower-cased when read, so "Ad Hoc" in the JSON is compared as "ad
        // hoc".
        QCOMPARE(build->buildType, QStringLiteral("ad hoc"));
        QCOMPARE(build->buildNumber, 17);
        QCOMPARE(build->flavor, std::nullopt);
        QCOMPARE(build->errorMessage, QStringLiteral("Xcode build failed"));
        QCOMPARE(build->finishTimeFormatted(), QStringLiteral("04/05/2023 13:07"));
        QVERIFY(build->isAdHoc());
        QVERIFY(build->hasSucceeded());
        // The JSON above gives no project folder, and the field must then have no value.
        QVERIFY(!build->projectFolder);
    }

    void typeRules_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("buildType");

        // A missing or null build type reads as the text "null" and not as an empty optional. That
        // is why typeRules() can dereference the field for each build that was read.
        QTest::newRow("no build type") << QByteArray("{}") << true << "null";
        QTest::newRow("null build type") << QByteArray(R"({"build_type":null})") << true << "null";
        // The build type alone is lenient here: the number 3 becomes the text "3", while the
        // number 5 as "key" below refuses the build.
        QTest::newRow("number build type") << QByteArray(R"({"build_type":3})") << true << "3";
        QTest::newRow("ad-hoc identifier")
            << QByteArray(R"({"build_type":"ad-hoc"})") << true << "ad-hoc";
        QTest::newRow("number as text") << QByteArray(R"({"key":5})") << false << "";
        QTest::newRow("text build number") << QByteArray(R"({"build_number":"5"})") << false << "";
        // A build number has to be a whole JSON number, so 1.5 is refused just like the text "5".
        QTest::newRow("fractional build number")
            << QByteArray(R"({"build_number":1.5})") << false << "";
        // Even a key whose value is not used is checked for its type: an object refuses the build,
        // a null passes.
        QTest::newRow("ignored key of wrong type")
            << QByteArray(R"({"substatus":{}})") << false << "";
        QTest::newRow("ignored key null") << QByteArray(R"({"substatus":null})") << true << "null";
        QTest::newRow("error message not text")
            << QByteArray(R"({"error_message":3})") << false << "";
    }
    void typeRules()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, parses);
        QFETCH(QString, buildType);
        const auto build = parse(json);
        QCOMPARE(build.has_value(), parses);
        // Rows that must be refused leave the expected type empty, since it is not compared for
        // them.
        if (build)
            QCOMPARE(*build->buildType, buildType);
    }

    // Calls fromJson() directly, because parse() can hand it nothing but an object.
    void notAnObject() { QVERIFY(!Build::fromJson(QJsonValue(QStringLiteral("build")))); }

    void adHoc()
    {
        // The test is on the lower-cased text with a space. The hyphenated form keeps its text but
        // is not ad hoc, and neither is a missing type, which reads as "null".
        QVERIFY(parse(R"({"build_type":"Ad Hoc"})")->isAdHoc());
        QVERIFY(!parse(R"({"build_type":"ad-hoc"})")->isAdHoc());
        QVERIFY(!parse("{}")->isAdHoc());
    }

    // A code is read once into what it means, and its text stays as the
    // service wrote it: shown, and handed back, even when the client does not
    // know it.
    void codesKeepTheServiceText()
    {
        const Build build = *parse(R"({"build_type":"Configuration","status_code":"queued"})");
        QVERIFY(build.isConfiguration());
        QCOMPARE(build.buildType->meaning(), BuildKind::configuration);
        QCOMPARE(build.buildType->text(), QStringLiteral("configuration"));
        QCOMPARE(build.statusCode->meaning(), BuildState::other);
        QCOMPARE(build.statusCode->text(), QStringLiteral("queued"));

        const Build nightly = *parse(R"({"build_type":"Nightly","status_code":"archived"})");
        QCOMPARE(nightly.buildType->meaning(), BuildKind::other);
        QCOMPARE(nightly.buildType->text(), QStringLiteral("nightly"));
        QCOMPARE(nightly.statusCode->meaning(), BuildState::archived);
        // Unlike the build type, a missing status code leaves the optional empty, so it must be
        // tested before it is dereferenced.
        QVERIFY(!parse("{}")->statusCode);
    }

    void statusTests_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<StatusColor>("color");
        QTest::addColumn<QString>("tests"); // the status tests that hold

        // Purple is also the colour of a code that is unknown or absent, so it cannot be used to
        // tell that a build was just created.
        QTest::newRow("created") << QByteArray(R"({"status_code":"created"})")
                                 << StatusColor::purple << "";
        // The "running" word comes from isInProgressOrConfig(), which holds for a waiting build
        // too and not just for the two states in its name.
        QTest::newRow("waiting") << QByteArray(R"({"status_code":"waiting_instance"})")
                                 << StatusColor::pink << "waiting running";
        QTest::newRow("in progress") << QByteArray(R"({"status_code":"in_progress"})")
                                     << StatusColor::blue << "progress running";
        QTest::newRow("config") << QByteArray(R"({"status_code":"config"})") << StatusColor::purple
                                << "config running";
        QTest::newRow("succeeded")
            << QByteArray(R"({"status_code":"succeeded"})") << StatusColor::green << "succeeded";
        QTest::newRow("failed") << QByteArray(R"({"status_code":"failed"})") << StatusColor::red
                                << "failed";
        QTest::newRow("stopped") << QByteArray(R"({"status_code":"stopped"})")
                                 << StatusColor::orange << "stopped";
        QTest::newRow("archived") << QByteArray(R"({"status_code":"archived"})")
                                  << StatusColor::purple << "";
        QTest::newRow("deleted") << QByteArray(R"({"status_code":"deleted"})")
                                 << StatusColor::purple << "";
        QTest::newRow("unknown") << QByteArray(R"({"status_code":"queued"})") << StatusColor::purple
                                 << "";
        // Status codes are matched with their case, so "Succeeded" is an unknown code, while a
        // build type would be lower-cased first.
        QTest::newRow("other case")
            << QByteArray(R"({"status_code":"Succeeded"})") << StatusColor::purple << "";
        QTest::newRow("absent") << QByteArray("{}") << StatusColor::purple << "";
    }
    void statusTests()
    {
        QFETCH(QByteArray, json);
        QFETCH(StatusColor, color);
        QFETCH(QString, tests);
        const Build build = *parse(json);
        QCOMPARE(build.statusColor(), color);
        // The words are gathered in the order of the tests below and compared as one text. A row
        // must list them in that order, "waiting running" and not "running waiting", and a build
        // for which no test holds gives an empty text.
        QStringList held;
        if (build.isWaitingInstance())
            held << "waiting";
        if (build.isInProgress())
            held << "progress";
        if (build.isConfig())
            held << "config";
        if (build.hasSucceeded())
            held << "succeeded";
        if (build.hasFailed())
            held << "failed";
        if (build.isStopped())
            held << "stopped";
        if (build.isInProgressOrConfig())
            held << "running";
        QCOMPARE(held.join(' '), tests);
    }

    void finishTime_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("formatted"); // "-" for none

        QTest::newRow("utc") << QByteArray(R"({"finish_time":"2023-05-04T13:07:00Z"})")
                             << "04/05/2023 13:07";
        // Seconds are dropped, not rounded: 13:07:59 stays 13:07.
        QTest::newRow("fraction") << QByteArray(R"({"finish_time":"2023-05-04T13:07:59.123456Z"})")
                                  << "04/05/2023 13:07";
        // The time is shown in UTC, so 15:07 at two hours ahead becomes 13:07.
        QTest::newRow("offset") << QByteArray(R"({"finish_time":"2023-05-04T15:07:00+02:00"})")
                                << "04/05/2023 13:07";
        // A time without a zone is taken as UTC. Read as local time in Tokyo, nine hours ahead, it
        // would come out as 14:59.
        QTest::newRow("no zone") << QByteArray(R"({"finish_time":"2023-12-31T23:59:00"})")
                                 << "31/12/2023 23:59";
        QTest::newRow("absent") << QByteArray("{}") << "-";
        // A time that cannot be read does not refuse the build; there is just no formatted time.
        QTest::newRow("unreadable") << QByteArray(R"({"finish_time":"yesterday"})") << "-";
    }
    void finishTime()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, formatted);
        // The same text is expected in zones behind and ahead of UTC, so a slip into local time
        // shows up whatever zone the machine is set to.
        for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Tokyo"}) {
            qputenv("TZ", zone);
            // The C library may keep the zone it read earlier; tzset() makes it read TZ again.
            tzset();
            QCOMPARE(parse(json)->finishTimeFormatted().value_or(QStringLiteral("-")), formatted);
        }
    }
};

QTEST_GUILESS_MAIN(TestBuild)
#include "tst_build.moc"
