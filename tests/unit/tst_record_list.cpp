/*
 * Feeds the same prepared response to readRecordList and readRecordListInBackground and requires
 * equal results field by field. The helpers build responses by hand, so no server is involved.
 * Each row also states how many records should come out, so two readers that fail in the same way
 * do not pass.
 */
#include "builds/models/build.h"
#include "commons/http/record_list.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

Q_LOGGING_CATEGORY(lcRecordListTest, "quorix.test")

using Builds = APIResponse<QList<Build>>;
// Needed for whole responses to be a column of the test table.
Q_DECLARE_METATYPE(APIResponse<QJsonValue>)

namespace {

// A list of `count` builds, newest first; every `malformedEvery`th element
// (0: none) has a build number of the wrong type.
QJsonArray builds(int count, int malformedEvery)
{
    QJsonArray list;
    for (int number = count; number > 0; --number) {
        QJsonObject build{{"key", QStringLiteral("k%1").arg(number)},
                          {"name", QStringLiteral("build-%1").arg(number)},
                          {"status_code", "succeeded"},
                          {"build_number", number}};
        // Replaces the number with text. Counting 1,000 builds with a step of 7, this hits 142 of
        // them and leaves the 858 expected below.
        if (malformedEvery > 0 && number % malformedEvery == 0)
            build.insert("build_number", "many");
        list.append(build);
    }
    return list;
}

APIResponse<QJsonValue> answer(const QJsonValue& body)
{
    return APIResponse<QJsonValue>::success(body);
}

} // namespace

// Reading a list on a thread of its own gives what reading it on the
// window's thread gives: the same records in the same order, the same failures.
class TestRecordList : public QObject {
    Q_OBJECT
private slots:
    void backgroundReadingMatchesReadingInPlace_data()
    {
        QTest::addColumn<APIResponse<QJsonValue>>("response");
        QTest::addColumn<qsizetype>("records"); // -1 for a failure

        QTest::newRow("ten thousand builds") << answer(builds(10'000, 0)) << qsizetype(10'000);
        QTest::newRow("some of unexpected shape") << answer(builds(1'000, 7)) << qsizetype(858);
        // An empty list is a success with no records, not a failure.
        QTest::newRow("empty list") << answer(QJsonArray()) << qsizetype(0);
        QTest::newRow("not a list") << answer(QJsonObject{{"detail", "x"}}) << qsizetype(-1);
        // No element is an object. Some unreadable records are passed over, but a list without a
        // single readable one is a failure.
        QTest::newRow("none readable")
            << answer(QJsonArray{1, "two", QJsonValue::Null}) << qsizetype(-1);
        // A response that had already failed: its status, detail and errors must come through both
        // readers alike.
        APIResponse<QJsonValue> refused;
        refused.hasError = true;
        refused.statusCode = 403;
        refused.detail = QStringLiteral("Nope");
        refused.errors = {{"detail", "Nope"}};
        QTest::newRow("refusal") << refused << qsizetype(-1);
    }

    void backgroundReadingMatchesReadingInPlace()
    {
        QFETCH(APIResponse<QJsonValue>, response);
        const Builds inPlace = readRecordList<Build>(response, lcRecordListTest, "builds");
        // waitFor runs an event loop until the task ends, so a plain test function can use its
        // result.
        const Builds inBackground =
            QCoro::waitFor(readRecordListInBackground<Build>(response, lcRecordListTest, "builds"));

        QFETCH(qsizetype, records);
        QCOMPARE(inBackground.hasError, records < 0);
        // A failure and an empty list both come to 0 here; the hasError check above tells them
        // apart.
        QCOMPARE(inBackground.data.value_or(QList<Build>()).size(),
                 std::max<qsizetype>(records, 0));
        QCOMPARE(inBackground.data, inPlace.data);
        QCOMPARE(inBackground.hasError, inPlace.hasError);
        QCOMPARE(inBackground.errorType, inPlace.errorType);
        QCOMPARE(inBackground.detail, inPlace.detail);
        QCOMPARE(inBackground.errors, inPlace.errors);
        QCOMPARE(inBackground.statusCode, inPlace.statusCode);
    }
};

QTEST_GUILESS_MAIN(TestRecordList)
#include "tst_record_list.moc"
