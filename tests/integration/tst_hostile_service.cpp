/*
 * Runs one client service call per table row against a local scripted HTTP server and compares a
 * one-line text of the result with the text the row expects. The helpers at the top build raw
 * answers, some of them broken on purpose, and wrap them as responders. answers_data() pairs these
 * with a Call and an outcome. answers() queues the responders, lets outcomeOf(Call) make the call
 * and wait for it, then checks the text and the requests the servers recorded. Both servers are
 * shared by the rows, so init() empties them before each one, and initTestCase() must have started
 * them before a row can name their ports.
 */
#include "apple_development/services/apple_services.h"
#include "apple_development/services/application_services.h"
#include "builds/provider/build_provider.h"
#include "builds/services/build_configuration_services.h"
#include "builds/services/build_services.h"
#include "builds/view_models/build_detail_view_model.h"
#include "commons/http/api_request.h"
#include "commons/http/service_busy_notice.h"
#include "encoded_bodies.h"
#include "fake_platform.h"
#include "hostile_answers.h"
#include "locator.h"
#include "scripted_http_server.h"
#include "team/services/team_services.h"
#include "test_files.h"
#include "user/models/token_model.h"
#include "user/services/token_manager.h"
#include "user/services/user_service.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Which service call meets the answer: the records it builds are what the
// client would show. `download` is the patch download of a configuration
// build, `upload` the start of a build with its archive; `logStream` reads a
// build's event stream to its end; `followedBuild` is the build detail state
// object following a running build.
enum class Call {
    user,
    questions,
    token,
    build,
    stop,
    upload,
    builds,
    teams,
    developerAccounts,
    applications,
    download,
    logStream,
    followedBuild
};

// What reading an event stream may add to the client at most: the longest line
// it keeps, the network's read buffer and the slices in flight, with room for
// the allocator (and for a sanitizer's quarantine).
constexpr qint64 streamMemoryCap = 40 * 1024 * 1024;

// Wraps a responder so that it can be a column type of the test table, which needs a default
// constructor. The other constructor is implicit, so a responder made by ScriptedHttpServer or
// HostileAnswers can stand directly in a row's list.
struct Script {
    Script() = default;
    Script(ScriptedHttpServer::Responder responder)
        : responder(std::move(responder))
    {
    }
    ScriptedHttpServer::Responder responder;
};

// Takes the status without the protocol version, as in "400 Bad Request", and returns the bytes
// rather than a Script, so that a row can still add a header or delay the answer before it is
// sent.
QByteArray answer(const QByteArray& status, const QByteArray& body,
                  const QByteArray& type = "application/json")
{
    return ScriptedHttpServer::answer("HTTP/1.1 " + status, body, type);
}

// Sends the bytes unchanged and then closes. disconnectFromHost() lets pending data go out first,
// and the close is what marks the end of a body that has no Content-Length.
Script bytes(const QByteArray& raw)
{
    return {[raw](QTcpSocket* socket) {
        socket->write(raw);
        socket->disconnectFromHost();
    }};
}

Script ok(const QByteArray& body, const QByteArray& type = "application/json")
{
    return bytes(answer("200 OK", body, type));
}

// The answer with one more header after its status line.
QByteArray withHeader(const QByteArray& raw, const QByteArray& header)
{
    // The header goes right behind the first line break. In "HTTP/1.1 200 OK" the break is at
    // index 15, so the cut is at 17. The raw answer must contain such a break for the position to
    // mean anything.
    const qsizetype lineEnd = raw.indexOf("\r\n") + 2;
    return raw.left(lineEnd) + header + "\r\n" + raw.mid(lineEnd);
}

// A 200 answer whose body is sent as it is, announced in `encoding`.
Script encoded(const QByteArray& encoding, const QByteArray& body)
{
    return bytes(withHeader(answer("200 OK", body), "Content-Encoding: " + encoding));
}

// Returns bytes and not a Script because busyUntil() can fill in the header value only at the
// moment it answers.
QByteArray throttled(const QByteArray& status, const QByteArray& retryAfter)
{
    return withHeader(answer(status, "{\"detail\":\"Request was throttled.\"}"),
                      "Retry-After: " + retryAfter);
}

// The Retry-After value is passed on as text, so "1" asks for one second and "86400" for a day.
Script busy(const QByteArray& status, const QByteArray& retryAfter)
{
    return bytes(throttled(status, retryAfter));
}

// A 429 whose Retry-After is the HTTP date `seconds` after the answer.
Script busyUntil(int seconds)
{
    return {[seconds](QTcpSocket* socket) {
        // The date is worked out when the request arrives. The table is filled before its first
        // row runs, so a date taken there could be long past by the time it is sent.
        const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(seconds);
        // The C locale keeps the day and month names English, as an HTTP date requires, whatever
        // the locale of the machine.
        socket->write(
            throttled("429 Too Many Requests",
                      QLocale::c()
                          .toString(until, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                          .toLatin1()));
        socket->disconnectFromHost();
    }};
}

// The location is written as given, so a row can name a path on the same server, an absolute URL
// or another scheme. The empty body is announced with length 0, so the answer is complete in
// itself.
Script redirect(const QByteArray& status, const QByteArray& location)
{
    return bytes("HTTP/1.1 " + status + "\r\nLocation: " + location +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

// The arguments are raw JSON values and bring their own quotes, which lets a row put a wrong type
// in a field: user("42") gives "username":42, a number instead of a text.
QByteArray user(const QByteArray& username = "\"demo\"",
                const QByteArray& email = "\"demo@quorix.local\"",
                const QByteArray& type = "\"individual\"")
{
    return "{\"username\":" + username + ",\"email\":" + email + ",\"type\":" + type + "}";
}

// The id is raw JSON too and may be something that is no JSON value, such as NaN. The rest of the
// record stays well formed, so the id alone decides the outcome.
QByteArray questionWithAnswerId(const QByteArray& id)
{
    return "[{\"question\":\"Team size?\",\"answers\":[{\"id\":" + id +
           ",\"answer\":\"Just me\"}]}]";
}

// A null key leaves the member out altogether, while "\"\"" writes a key that is present but
// empty. The two cases have rows of their own.
QByteArray build(const QByteArray& key, const QByteArray& status = "in_progress")
{
    return "{" + (key.isNull() ? QByteArray() : "\"key\":" + key + ",") +
           "\"name\":\"hostile\",\"build_type\":\"Ad Hoc\",\"status_code\":\"" + status + "\"}";
}

// Apart from the key the record is one the client accepts, including the null manager and the
// empty lists, so a row fails or passes on its key.
QByteArray team(const QByteArray& key)
{
    return "{\"key\":" + key +
           ",\"name\":\"Team\",\"manager\":null,\"members\":[],\"applications\":[],"
           "\"apple_developer_accounts\":[]}";
}

QByteArray developerAccount(const QByteArray& key)
{
    return "{\"key\":" + key +
           ",\"name\":\"A\",\"apple_id\":\"T1\",\"api_key_id\":\"K1\",\"manager\":\"demo\"}";
}

QByteArray application(const QByteArray& key)
{
    return "{\"key\":" + key +
           ",\"name\":\"App\",\"apple_name\":\"App\",\"bundle_id\":\"io.q.app\"}";
}

// A list answer of three records of which the middle one holds `middle` as its key.
template <class Record> QByteArray listWithMiddleKey(Record record, const QByteArray& middle)
{
    // With "7" in the middle the keys are "a", 7 and "c". A reader that drops just the odd record
    // yields a and c, which also shows that it goes on after the bad one.
    return "[" + record("\"a\"") + "," + record(middle) + "," + record("\"c\"") + "]";
}

// Answers once the service has taken its time (storing an upload, preparing
// a download, stopping a build).
Script after(std::chrono::milliseconds delay, const QByteArray& raw)
{
    return {[delay, raw](QTcpSocket* socket) {
        // The socket is the context object of the timer, so the delayed write is dropped if the
        // socket is destroyed before the delay is over, as can happen when the client gives up
        // first.
        QTimer::singleShot(delay, socket, [socket, raw] {
            socket->write(raw);
            socket->disconnectFromHost();
        });
    }};
}

// Puts the opening parts first and the closing parts after them: a depth of 3 with brackets gives
// [[[]]].
QByteArray nested(int depth, const QByteArray& open, const QByteArray& close)
{
    return open.repeated(depth) + close.repeated(depth);
}

// The peak resident size of the test since the last reset, in bytes.
qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Without a readable /proc the result is 0, which makes the growth computed from it zero or
    // negative, so no row fails for lack of a measurement.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The line reads like "VmHWM:  5120 kB". Dropping the six characters of the label,
        // trimming and taking the first word leaves 5120, which times 1024 is 5242880 bytes.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// The second field of statm is the resident size in pages, turned into bytes with a page size of
// 4096: 1000 pages are 4096000 bytes.
qint64 currentMemory()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * 4096;
}

// Runs `work` and adds to its outcome how far memory grew when it went past
// the stream cap.
template <class Work> QString withinStreamCap(Work work)
{
    // Writing 5 to clear_refs makes Linux reset the peak resident size to the present size.
    // Otherwise the peak would still hold what earlier rows had used.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    // Closing flushes the buffered write, so the reset happens before the starting size is read.
    clearRefs.close();
    const qint64 before = currentMemory();
    QString outcome = work();
    // The peak also catches memory that was freed again before the work ended. When the reset did
    // not succeed, the peak says nothing about this row and the size after the work has to do.
    const qint64 growth = (reset ? peakMemory() : currentMemory()) - before;
    // The cap is 41943040 bytes. A growth of 50000000 adds ", memory grew by 50 MB" to the
    // outcome, and since the rows expect no such ending, the comparison fails.
    if (growth > streamMemoryCap)
        outcome += QStringLiteral(", memory grew by %1 MB").arg(growth / 1'000'000);
    return outcome;
}

// Counts the events until the stream reports its end. The count in the outcome shows that events
// which arrived before a failure were still delivered.
QString readLogStream()
{
    std::unique_ptr<BuildEventStream> stream(
        BuildServices::buildSSEClient(QStringLiteral("k"), nullptr));
    int events = 0;
    QObject::connect(stream.get(), &BuildEventStream::eventReceived, [&events] { ++events; });
    // The spy and the counter are connected before wait() runs the event loop, so neither a first
    // event nor an early end is missed.
    QSignalSpy ended(stream.get(), &BuildEventStream::ended);
    if (!ended.wait(10000))
        return QStringLiteral("stream still open");
    // The end signal alone does not tell a regular end from a broken one, so failed() is asked as
    // well.
    return QStringLiteral("stream %1 after %2 events")
        .arg(stream->failed() ? "failed" : "ended")
        .arg(events);
}

// Starts from a build still in progress and lets the view model find out from the servers that it
// has ended. The provider is declared before the model and so outlives it.
QString followBuild()
{
    BuildProvider provider;
    Build running;
    running.key = QStringLiteral("k");
    running.name = QStringLiteral("hostile");
    running.buildType = QStringLiteral("ad hoc");
    running.statusCode = QStringLiteral("in_progress");
    BuildDetailViewModel model(provider, running, std::nullopt, false);
    QDeadlineTimer deadline(10s);
    // Waits for two things that can come in either order, the IPA URL and the end of the stream.
    // If one is missing after ten seconds, the text below says which, and the row fails on that.
    while (!deadline.hasExpired() && !(model.ipaUrl() && !model.isStreamingLogs()))
        QTest::qWait(10);
    // Whatever still arrives is not read.
    QTest::qWait(200);
    using Shortfall = BuildDetailViewModel::FullLogShortfall;
    // Read after the extra wait, so a shortfall that is noticed late still shows in the outcome.
    const Shortfall shortfall = model.fullLogShortfall();
    // The values are filled in with one arg() call, which replaces the markers in a single pass. A
    // log text that itself contains something like %1 is therefore left alone.
    return QStringLiteral("%1, stream %2, log \"%3\", IPA %4%5")
        .arg(model.lastBuildInfo() ? model.lastBuildInfo()->statusCode.value_or(QString()).text()
                                   : QStringLiteral("none"),
             model.isStreamingLogs() ? QStringLiteral("open") : QStringLiteral("closed"),
             model.logs().text(), model.ipaUrl().value_or(QStringLiteral("none")),
             shortfall == Shortfall::incomplete ? QStringLiteral(", full log incomplete")
             : shortfall == Shortfall::cut      ? QStringLiteral(", full log cut")
                                                : QString());
}

// Keeps what follows the first dot of the enumerator's printed name, so rows can say just
// "timeOutError".
QString kindName(APIErrors kind)
{
    return toString(kind).section(QLatin1Char('.'), 1);
}

// The outcome in one line: the failure kind, the refusal with its messages, or
// what the client would show.
template <class T, class Show> QString outcomeOf(const APIResponse<T>& response, Show show)
{
    // A failure kind is looked at first, then a refusal by the service. The data is dereferenced
    // last, when neither applies, because the earlier cases need not have any.
    if (response.errorType)
        return kindName(*response.errorType);
    // A refusal shows the detail in quotes and then each message as key=value, for example:
    // refused "Server error." detail=Server error.
    if (response.hasError) {
        QStringList errors;
        for (auto it = response.errors.begin(); it != response.errors.end(); ++it)
            errors << it.key() + "=" + it.value();
        return QStringLiteral("refused \"%1\" %2")
            .arg(response.detail, errors.join(QLatin1Char(',')));
    }
    return show(*response.data);
}

// Writes "none" for a missing key or status, so an incomplete build that slipped through would be
// visible in the outcome instead of looking like an empty text.
QString showBuild(const Build& build)
{
    return QStringLiteral("build %1 %2")
        .arg(build.key.value_or(QStringLiteral("none")),
             build.statusCode.value_or(QStringLiteral("none")).text());
}

// The key of a Build is optional, unlike that of the other records. Being no template, this
// overload is preferred for a Build over the general one below.
QString keyOf(const Build& build)
{
    return build.key.value_or(QString());
}

template <class Record> QString keyOf(const Record& record)
{
    return record.key;
}

// Keeps the order of the list. An empty list gives "keys " with the space at the end, which is
// what the row for an empty list expects.
template <class Record> QString keysOf(const QList<Record>& records)
{
    QStringList keys;
    for (const Record& record : records)
        keys << keyOf(record);
    return "keys " + keys.join(QLatin1Char(','));
}

// The patch download into an empty folder: what it brought, and anything but
// the whole file left in the folder.
QString downloadPatch()
{
    // The temporary folder starts empty and is removed on return, so whatever is found in it later
    // was put there by this one download.
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("quorix.patch"));
    // waitFor() runs an event loop until the coroutine is done, which also lets the scripted
    // server in the same thread answer.
    const auto response =
        QCoro::waitFor(BuildConfigurationServices::downloadPatch(QStringLiteral("k"), target));
    QString outcome =
        outcomeOf(response, [](qint64 written) { return QStringLiteral("%1 bytes").arg(written); });
    // After an error the folder must be empty again; after a success it must hold the target and
    // nothing else.
    const QStringList expected =
        response.hasError ? QStringList() : QStringList{QStringLiteral("quorix.patch")};
    // Hidden files are listed as well, so a partial file left under a name with a leading dot is
    // noticed.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // The size on disk must also equal the number of bytes the call reported. A mismatch appends
    // the folder's contents to the outcome, which then no longer matches the row.
    if (left != expected || (!response.hasError && QFileInfo(target).size() != *response.data))
        outcome += ", folder holds " + left.join(QLatin1Char(','));
    return outcome;
}

// Blocks until the chosen call has finished and turns its result into text. Each case supplies its
// own way to show the data, while failures and refusals are worded alike by the template above.
QString outcomeOf(Call call)
{
    switch (call) {
    case Call::user:
        return outcomeOf(QCoro::waitFor(UserService::getCurrentUser()),
                         [](const User& user) { return "user " + user.username; });
    case Call::questions:
        return outcomeOf(QCoro::waitFor(UserService::getOnboardingQuestions()),
                         [](const QList<Question>& questions) {
                             QStringList ids;
                             for (const Question& question : questions) {
                                 for (const Answer& answer : question.answers)
                                     ids << QString::number(answer.id);
                             }
                             return "answers " + ids.join(QLatin1Char(','));
                         });
    case Call::token:
        // This call is a POST made with made-up credentials. The answer comes from the script
        // whatever they are.
        return outcomeOf(QCoro::waitFor(TokenManager::generateNewToken("demo@quorix.local", "pw")),
                         [](const TokenModel& token) { return "token " + token.token; });
    case Call::build:
        return outcomeOf(QCoro::waitFor(BuildServices::fetchBuild(QStringLiteral("k"))), showBuild);
    case Call::stop:
        return outcomeOf(QCoro::waitFor(BuildServices::buildStop(QStringLiteral("k"))), showBuild);
    case Call::upload: {
        // The folder must exist until the upload is over. The return expression waits for the call
        // before the folder goes out of scope and deletes the archive.
        QTemporaryDir folder;
        writeTestFile(folder.filePath(QStringLiteral(".app.zip")), QByteArray(64 * 1024, 'z'));
        return outcomeOf(QCoro::waitFor(BuildServices::buildStart(
                             folder.filePath(QStringLiteral(".app.zip")),
                             {{QStringLiteral("name"), QStringLiteral("n")}})),
                         showBuild);
    }
    case Call::builds:
        return outcomeOf(QCoro::waitFor(BuildServices::getBuilds()), keysOf<Build>);
    case Call::teams:
        return outcomeOf(QCoro::waitFor(TeamServices::getTeams()), keysOf<Team>);
    case Call::developerAccounts:
        return outcomeOf(QCoro::waitFor(AppleServices::getDeveloperAccountList()),
                         keysOf<DeveloperAccount>);
    case Call::applications:
        return outcomeOf(QCoro::waitFor(ApplicationServices::getApplicationList()),
                         keysOf<Application>);
    case Call::download:
        return downloadPatch();
    // The two calls that read an event stream run under the memory check, since a stream has no
    // announced size that could be refused beforehand.
    case Call::logStream:
        return withinStreamCap(readLogStream);
    case Call::followedBuild:
        return withinStreamCap(followBuild);
    }
    // Reached only with a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new Call has no case.
    return {};
}

} // namespace

// Lets the two types be stored in the columns of the test table. The macro has to stand outside
// the unnamed namespace, and QList<Script> is covered through its element type.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Script)

// The client against a service that answers badly in every way it can: every
// answer ends in a defined result, a failure of the right kind or data that
// can be shown, within the time limits and the size caps of the request layer.
class TestHostileService : public QObject {
    Q_OBJECT
private:
    ScriptedHttpServer service_;
    ScriptedHttpServer elsewhere_; // another origin, which a redirect may name
    FakePlatform platform_;

    // The outcome comes before the other origin's answers so that most rows can leave those out,
    // but the values are streamed in the column order: call, script, elsewhere, outcome. The
    // script must not be empty, because answers() repeats its last entry.
    static void row(const char* name, Call call, const QList<Script>& script,
                    const QString& outcome, const QList<Script>& elsewhere = {})
    {
        QTest::newRow(name) << call << script << elsewhere << outcome;
    }

    QByteArray elsewhereUrl(const QByteArray& path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(elsewhere_.port()) + path;
    }

private slots:
    void initTestCase()
    {
        // Listening comes first because the base URL set below contains the port the server was
        // given.
        QVERIFY(service_.listen());
        QVERIFY(elsewhere_.listen());
        qputenv("QUORIX_BASE_URL", "http://127.0.0.1:" + QByteArray::number(service_.port()));
        // The time limits, shortened: 30 s for a JSON call, 60 s without progress
        // for a transfer.
        qputenv("QUORIX_REQUEST_TIMEOUT_MS", "2000");
        // The three limits are kept apart, at 1000, 2000 and 4000 ms, so that a delay between two
        // of them shows which one a call obeys. A stop answered after 3000 ms, for instance,
        // passes the 2000 ms limit but not the 4000 ms one.
        qputenv("QUORIX_TRANSFER_IDLE_TIMEOUT_MS", "1000");
        // 10 min for the service to store an upload, prepare a download or
        // stop a build.
        qputenv("QUORIX_SERVICE_WAIT_TIMEOUT_MS", "4000");
        // With a token registered the client has something to send along, which gives the check
        // for the authorization header in answers() its meaning.
        TokenManager::registerToken(TokenModel{"tok-secret"});
        platform_.install();
    }

    void init()
    {
        // A row usually leaves unused answers behind, because answers() queues extra copies. They
        // would be served to the next row, and old requests would spoil its count of POSTs.
        for (ScriptedHttpServer* server : {&service_, &elsewhere_}) {
            server->clearScript();
            server->clearRequests();
        }
    }

    // Fills the table for answers(). Inserted values are mostly raw JSON, and the outcome is the
    // exact text that outcomeOf() must produce. In the first groups, readable JSON of the wrong
    // type ends in defaultError and unreadable JSON in formatError.
    void answers_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QList<Script>>("script");    // the service's answers, in turn
        QTest::addColumn<QList<Script>>("elsewhere"); // the other origin's answers
        QTest::addColumn<QString>("outcome");

        // Wrong JSON types for every kind of field.
        row("text field holds a number", Call::user, {ok(user("42"))}, "defaultError");
        row("text field holds null", Call::user, {ok(user("\"demo\"", "null"))}, "defaultError");
        row("text field holds an array", Call::user,
            {ok(user("\"demo\"", "\"a@b.c\"", "[\"team\"]"))}, "defaultError");
        row("text field holds an object", Call::user, {ok(user("{\"first\":\"de\"}"))},
            "defaultError");
        row("text field missing", Call::user,
            {ok("{\"username\":\"demo\",\"type\":\"individual\"}")}, "defaultError");
        row("record is an array", Call::user, {ok("[" + user() + "]")}, "defaultError");
        row("record is a text", Call::user, {ok("\"demo\"")}, "defaultError");
        row("record is a number", Call::user, {ok("12")}, "defaultError");
        row("unknown members are ignored", Call::user,
            {ok("{\"extra\":[1,{}],\"username\":\"demo\",\"email\":\"d@q.l\",\"type\":\"t\"}")},
            "user demo");
        row("number field holds a text", Call::questions, {ok(questionWithAnswerId("\"1\""))},
            "defaultError");
        row("number field holds a boolean", Call::questions, {ok(questionWithAnswerId("true"))},
            "defaultError");
        // The fraction must be turned down and not shortened to 1, which would be a different id.
        row("number field holds a fraction", Call::questions, {ok(questionWithAnswerId("1.5"))},
            "defaultError");
        // This is 2 to the power of 64, too large even for a 64-bit integer, so it must not wrap
        // round to some valid id.
        row("number field beyond an int", Call::questions,
            {ok(questionWithAnswerId("18446744073709551616"))}, "defaultError");
        row("list field holds an object", Call::questions,
            {ok("[{\"question\":\"Q\",\"answers\":{\"id\":1}}]")}, "defaultError");
        row("token holds a number", Call::token, {ok("{\"token\":12345}")}, "defaultError");
        row("token holds null", Call::token, {ok("{\"token\":null}")}, "defaultError");

        // Numbers and keys that JSON does not allow, or allows twice.
        row("NaN", Call::questions, {ok(questionWithAnswerId("NaN"))}, "formatError");
        row("Infinity", Call::questions, {ok(questionWithAnswerId("Infinity"))}, "formatError");
        // The notation is valid JSON, but the value lies beyond the largest double, about 1.8e308.
        // It counts as unreadable, unlike the too large integer above.
        row("huge number", Call::questions, {ok(questionWithAnswerId("1e400"))}, "formatError");
        // The member is one the client does not use, yet the answer fails, because the document is
        // parsed as a whole before fields are picked from it.
        row("huge number in an unread member", Call::user,
            {ok("{\"n\":1e400,\"username\":\"demo\",\"email\":\"d@q.l\",\"type\":\"t\"}")},
            "formatError");
        // The later of the two values wins, so the name shown is demo and not first.
        row("duplicate keys", Call::user,
            {ok("{\"username\":\"first\",\"username\":\"demo\",\"email\":\"d@q.l\",\"type\":"
                "\"t\"}")},
            "user demo");

        // Broken and monstrous JSON.
        row("truncated inside a text", Call::user, {ok("{\"username\":\"de")}, "formatError");
        row("truncated after a member", Call::user, {ok("{\"username\":\"demo\",")}, "formatError");
        // The body is a complete record, so its text gives no hint of a loss. Just the announced
        // 500 bytes reveal that the connection closed too early.
        row("body shorter than announced", Call::user,
            {bytes("HTTP/1.1 200 OK\r\nContent-Length: 500\r\nConnection: close\r\n\r\n" + user())},
            "socketError");
        row("10,000 nested arrays", Call::user, {ok(nested(10000, "[", "]"))}, "formatError");
        row("10,000 nested objects in an error", Call::user,
            {bytes(answer("400 Bad Request", "{\"a\":" + nested(9999, "{\"a\":", "}") + "}"))},
            "formatError");

        // Character sets.
        row("invalid UTF-8", Call::user, {ok(user("\"de\xff\xfemo\""))}, "formatError");
        row("Latin-1 declared as UTF-8", Call::user,
            {ok(user("\"Jos\xe9\""), "application/json; charset=utf-8")}, "formatError");
        // C0 AF is a two-byte spelling of the slash, which UTF-8 forbids. The literal is split
        // because the letter e after \xaf would otherwise be read as another hex digit.
        row("overlong UTF-8", Call::user,
            {ok(user("\"\xc0\xaf"
                     "etc\""))},
            "formatError");
        // ED A0 80 would decode to U+D800, half of a surrogate pair, which must not appear in
        // UTF-8. The escaped spelling of the same code unit is accepted in a later row.
        row("UTF-8 encoded surrogate", Call::user, {ok(user("\"\xed\xa0\x80\""))}, "formatError");
        // The length of 6 is given because the text contains zero bytes, at which a plain C string
        // would end. The bytes are a byte order mark and {} in little-endian UTF-16.
        row("UTF-16 body", Call::user, {ok(QByteArray("\xff\xfe{\0}\0", 6))}, "formatError");
        row("NUL byte in the body", Call::user, {ok(user() + QByteArray(1, '\0'))}, "formatError");
        // A charset name the client cannot know does not make it refuse the answer; the body is
        // still read.
        row("unknown charset", Call::user, {ok(user(), "application/json; charset=x-klingon")},
            "user demo");
        // The escape is plain ASCII in the body, so the bytes are valid UTF-8. The lone surrogate
        // reaches the user name unchanged as one QChar.
        row("escaped lone surrogate", Call::user, {ok(user("\"\\ud800demo\""))},
            "user " + QString(QChar(0xd800)) + "demo");

        // Statuses and bodies that do not fit.
        row("HTML 502", Call::user,
            {bytes(
                answer("502 Bad Gateway", "<html><body>Bad gateway</body></html>", "text/html"))},
            "formatError");
        row("200 with an empty body", Call::user, {ok("", "")}, "defaultError");
        row("204 where a record is expected", Call::user, {bytes(answer("204 No Content", "", ""))},
            "defaultError");
        // The detail shows up twice: once as the detail of the response and once among the errors
        // under its own key.
        row("500 with a detail", Call::user,
            {bytes(answer("500 Internal Server Error", "{\"detail\":\"Server error.\"}"))},
            "refused \"Server error.\" detail=Server error.");
        // An error that is no text is shown as compact JSON. There is no detail member here, so
        // the quoted part stays empty.
        row("error member holds an object", Call::token,
            {bytes(answer("400 Bad Request", "{\"email\":{\"code\":7}}"))},
            "refused \"\" email={\"code\":7}");
        row("error detail holds a number", Call::user,
            {bytes(answer("401 Unauthorized", "{\"detail\":401}"))}, "defaultError");
        row("error body is an array", Call::user, {bytes(answer("400 Bad Request", "[\"bad\"]"))},
            "defaultError");
        row("error member holds an empty array", Call::token,
            {bytes(answer("400 Bad Request", "{\"password\":[]}"))}, "defaultError");
        row("status line that is not HTTP", Call::user, {bytes("SSH-2.0-OpenSSH_9.2\r\n\r\n")},
            "socketError");
        row("status out of range", Call::user, {bytes(answer("999 Strange", "{}"))}, "formatError");

        // Builds the client could not address.
        row("build without a key", Call::build, {ok(build(QByteArray()))}, "formatError");
        row("build with an empty key", Call::build, {ok(build("\"\""))}, "formatError");
        row("stop answer without a key", Call::stop, {ok(build(QByteArray(), "stopped"))},
            "formatError");
        row("started build without a key", Call::upload,
            {bytes(answer("201 Created", build(QByteArray())))}, "formatError");

        // Lists holding a record of an unexpected shape show the others.
        const auto anyBuild = [](const QByteArray& key) { return build(key); };
        // The lambda anyBuild is used here because build() has a second parameter with a default,
        // which is lost when a function is passed as an argument.
        row("builds list with a record of another shape", Call::builds,
            {ok(listWithMiddleKey(anyBuild, "7"))}, "keys a,c");
        row("builds list with a build without a key", Call::builds,
            {ok("[" + build("\"a\"") + "," + build(QByteArray()) + "]")}, "keys a");
        // When nothing in a filled list can be read, the call fails. An empty result would tell
        // the user that there are no builds.
        row("builds list of which no record can be read", Call::builds,
            {ok("[" + build("7") + "," + build(QByteArray()) + "]")}, "formatError");
        // The counterpart: a list that really is empty is a success.
        row("empty builds list", Call::builds, {ok("[]")}, "keys ");
        row("teams list with a record of another shape", Call::teams,
            {ok(listWithMiddleKey(team, "null"))}, "keys a,c");
        row("developer accounts list with a record of another shape", Call::developerAccounts,
            {ok(listWithMiddleKey(developerAccount, "[]"))}, "keys a,c");
        row("applications list with a record of another shape", Call::applications,
            {ok(listWithMiddleKey(application, "{}"))}, "keys a,c");
        row("applications list of which no record can be read", Call::applications,
            {ok("[1,\"app\"]")}, "formatError");

        // The service takes its time before it answers: the upload is stored,
        // the file prepared, the build stopped. An upload is sent once.
        row("upload answered after the no-progress limit", Call::upload,
            {after(2000ms, answer("201 Created", build("\"b1\"")))}, "build b1 in_progress");
        // Nothing is ever sent, so the call ends when the 4000 ms limit for the service's own work
        // has passed.
        row("upload never answered", Call::upload, {ScriptedHttpServer::silence()}, "timeOutError");
        // The client cannot know whether the service has stored the upload, so it reports the
        // failure and does not send again. The POST count in answers() checks this.
        row("connection closed after the upload", Call::upload, {HostileAnswers::hangUp()},
            "socketError");
        row("stop answered after the JSON time limit", Call::stop,
            {after(3000ms, answer("200 OK", build("\"k\"", "stopped")))}, "build k stopped");
        // The wait of 2000 ms before the first byte is twice the no-progress limit, which
        // therefore cannot apply yet. "diff" and a line break make the 5 bytes.
        row("download prepared longer than the no-progress limit", Call::download,
            {after(2000ms, answer("200 OK", "diff\n", "text/x-diff"))}, "5 bytes");
        row("download never starts", Call::download, {ScriptedHttpServer::silence()},
            "timeOutError");

        // Downloads: only a whole 2xx body becomes the file.
        row("download refused", Call::download,
            {bytes(answer("400 Bad Request",
                          "{\"non_field_errors\":[\"There is no patch for this build.\"]}"))},
            "refused \"\" non_field_errors=There is no patch for this build.");
        // The redirect carries a 5-byte body. Were it taken for the file, the outcome would be "5
        // bytes".
        row("download redirected without a Location", Call::download,
            {bytes("HTTP/1.1 302 Found\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello")},
            "defaultError");
        row("download answered 300", Call::download,
            {bytes(answer("300 Multiple Choices", "diff\n", "text/x-diff"))}, "defaultError");
        // Only 100 of 500 bytes arrive. Besides the error, downloadPatch() checks that the partial
        // file is gone.
        row("download cut short", Call::download,
            {bytes("HTTP/1.1 200 OK\r\nContent-Length: 500\r\nConnection: close\r\n\r\n" +
                   QByteArray(100, 'p'))},
            "socketError");
        // The announced length is one byte above 1000000000. The server then stalls, so
        // defaultError instead of timeOutError shows that the header is enough to refuse the
        // download.
        row("download announced larger than the cap", Call::download,
            {HostileAnswers::stallAfter("HTTP/1.1 200 OK\r\nContent-Length: 1000000001\r\n\r\n" +
                                            QByteArray(4096, 'p'),
                                        5000)},
            "defaultError");

        // Answers too large to keep.
        const QByteArray hundredMegabytes = QByteArray::number(100 * 1024 * 1024);
        // An opening bracket followed by blanks could still become valid JSON, so the parser has
        // no reason to object and the size has to end the call.
        row("100 MB answer", Call::user,
            {HostileAnswers::endless(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    hundredMegabytes + "\r\n\r\n[",
                QByteArray(64 * 1024, ' '), 100 * 1024 * 1024)},
            "defaultError");
        // Without a Content-Length there is nothing to refuse beforehand. The client has to count
        // what it receives.
        row("100 MB answer without a length", Call::user,
            {HostileAnswers::endless(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n[",
                QByteArray(64 * 1024, ' '), 100 * 1024 * 1024)},
            "defaultError");
        const HostileAnswers::GzipBomb bomb = HostileAnswers::gzipBomb();
        // The chunk is sent 4096 times after the head. The data is small on the wire and large
        // once unpacked, so the unpacked size is what has to be limited.
        row("gzip bomb", Call::user,
            {HostileAnswers::endless(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: "
                "gzip\r\nConnection: close\r\n\r\n" +
                    bomb.head,
                bomb.chunk, qint64(4096) * bomb.chunk.size())},
            "defaultError");

        // Compressed answers, and answers that only claim to be.
        const QByteArray demo = user();
        row("gzip answer", Call::user, {encoded("gzip", EncodedBodies::gzip(demo))}, "user demo");
        row("brotli answer", Call::user, {encoded("br", EncodedBodies::brotli(demo))}, "user demo");
        row("deflate answer", Call::user, {encoded("deflate", EncodedBodies::deflate(demo))},
            "user demo");
        // Servers send "deflate" both with and without the zlib wrapper around the data, and both
        // forms have to be readable.
        row("raw deflate answer", Call::user,
            {encoded("deflate", EncodedBodies::deflate(demo, false))}, "user demo");
        row("gzip list of builds", Call::builds,
            {encoded("gzip", EncodedBodies::gzip(listWithMiddleKey(anyBuild, "\"b\"")))},
            "keys a,b,c");
        QByteArray damaged = EncodedBodies::gzip(demo);
        // A gzip stream ends with a 4-byte checksum and a 4-byte length, so the sixth byte from
        // the end belongs to the checksum. The packed data stays intact, and the damage shows only
        // when the checksum is compared.
        damaged[damaged.size() - 6] ^= 0x20;
        row("corrupt gzip body", Call::user, {encoded("gzip", damaged)}, "formatError");
        row("gzip announced, plain text sent", Call::user, {encoded("gzip", demo)}, "formatError");
        // Twelve bytes are missing: the 8-byte trailer and the last 4 bytes of packed data. With
        // no Content-Length the connection seems to end normally, so the decoder must notice that
        // the stream is unfinished.
        row("gzip cut before its end", Call::user,
            {bytes("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n" +
                   EncodedBodies::gzip(demo).chopped(12))},
            "formatError");
        // The body is readable JSON, but it is announced in an encoding the client does not
        // unpack, and the announcement decides.
        row("encoding not asked for", Call::user, {encoded("zstd", demo)}, "defaultError");
        row("gzip error answer", Call::user,
            {bytes(withHeader(
                answer("400 Bad Request", EncodedBodies::gzip("{\"detail\":\"Bad request.\"}")),
                "Content-Encoding: gzip"))},
            "refused \"Bad request.\" detail=Bad request.");
        // The 5 bytes are the unpacked size, so the file holds the content and not its gzip form.
        row("gzip download", Call::download, {encoded("gzip", EncodedBodies::gzip("diff\n"))},
            "5 bytes");

        // A busy service is waited for, as it asks, and only by calls that change nothing.
        row("429 with Retry-After in seconds", Call::user,
            {busy("429 Too Many Requests", "1"), ok(user())}, "user demo, after a wait");
        // An HTTP date has whole seconds, so up to one second is lost when it is written. Two
        // seconds leave more than one to wait for.
        row("429 with Retry-After as a date", Call::user, {busyUntil(2), ok(user())},
            "user demo, after a wait");
        row("503", Call::user, {busy("503 Service Unavailable", "1"), ok(user())},
            "user demo, after a wait");
        // A good answer stands ready behind the refusal. That the outcome is the refusal, with no
        // wait noted, shows that the client gave up at once.
        row("busy longer than the client waits", Call::user,
            {busy("503 Service Unavailable", "86400"), ok(user())},
            "refused \"Request was throttled.\" detail=Request was throttled.");
        // The single answer is repeated by answers(), so each further try is throttled as well and
        // the last refusal is reported.
        row("busy at every try", Call::user, {busy("429 Too Many Requests", "1")},
            "refused \"Request was throttled.\" detail=Request was throttled., after a wait");
        // The next answer would start the build, so a repeated upload would change the outcome. In
        // this call the detail is the reason phrase of the status line, while the errors hold the
        // message from the body.
        row("429 for an upload", Call::upload,
            {busy("429 Too Many Requests", "1"), bytes(answer("201 Created", build("\"b1\"")))},
            "refused \"Too Many Requests\" detail=Request was throttled.");
        // A GET with this status is tried again, but a request for a new token is a POST and is
        // reported as refused after one try.
        row("503 for a POST", Call::token,
            {busy("503 Service Unavailable", "1"), ok("{\"token\":\"t\"}")},
            "refused \"Request was throttled.\" detail=Request was throttled.");
        row("busy download", Call::download, {busy("429 Too Many Requests", "1"), ok("diff\n")},
            "5 bytes, after a wait");

        // Connections that break or stall.
        row("answer trickled one byte at a time", Call::user,
            {ScriptedHttpServer::trickled(answer("200 OK", user()), 150, 40ms)}, "timeOutError");
        row("accepts and never answers", Call::user, {ScriptedHttpServer::silence()},
            "timeOutError");
        // The download has started and then makes no more progress, so the 1000 ms limit ends it
        // and not the longer one for a service that is still preparing.
        row("download stalls mid-body", Call::download,
            {HostileAnswers::stallAfter(answer("200 OK", QByteArray(4096, 'p'), "application/zip"),
                                        1000)},
            "timeOutError");
        const QByteArray whole = answer("200 OK", user());
        // The index is that of the blank line, whose two line breaks take 4 bytes. Of the 20 bytes
        // beyond it, 16 belong to the body.
        row("reset mid-body", Call::user,
            {HostileAnswers::resetAfter(whole, whole.indexOf("\r\n\r\n") + 20)}, "socketError");
        row("closed without an answer", Call::user, {HostileAnswers::hangUp()}, "socketError");
        // A GET changes nothing and may be sent a second time, which then meets the good answer.
        // The upload above gets no such second try.
        row("connection closed after a GET was sent", Call::user,
            {HostileAnswers::hangUp(), ok(user())}, "user demo");

        // Redirects.
        QList<Script> loop;
        // Ten redirects are queued, and answers() adds five more copies of the last one, so the
        // loop does not run out before the client stops following.
        for (int i = 0; i < 10; ++i)
            loop << redirect("302 Found", "/api/v1/my-account/");
        row("redirect loop", Call::user, loop, "defaultError");
        // The server hands out its answers in turn whatever the path, so the second one meets the
        // redirected request.
        row("redirect within the service", Call::user,
            {redirect("301 Moved Permanently", "/api/v2/my-account/"), ok(user())}, "user demo");
        // A GET may follow to another origin, but without the token. answers() looks through the
        // requests recorded there for an authorization header.
        row("redirect to another host", Call::user,
            {redirect("307 Temporary Redirect", elsewhereUrl("/account"))}, "user demo",
            {ok(user())});
        row("download redirected to storage elsewhere", Call::download,
            {redirect("302 Found", elsewhereUrl("/bucket/quorix.patch?signature=s3cr3t"))},
            "5 bytes", {ok("diff\n", "text/x-diff")});
        row("redirect to a file", Call::user, {redirect("302 Found", "file:///etc/passwd")},
            "defaultError");
        // The other origin would hand out a token, so following the redirect would show as a
        // success. The credentials in the POST body must not travel there.
        row("redirect of a POST is not followed", Call::token,
            {redirect("302 Found", elsewhereUrl("/token"))}, "defaultError",
            {ok("{\"token\":\"stolen\"}")});
        row("download redirected in a loop", Call::download, loop, "defaultError");
        row("download redirected to a file", Call::download,
            {redirect("302 Found", "file:///etc/passwd")}, "defaultError");

        // Event streams that do not end as they should.
        const QByteArray eventStream =
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n";
        // The data is a JSON text, so the line break is escaped inside it. The blank line at the
        // end is what completes an event.
        const QByteArray logEvent = "event: log\ndata: \"Compiling\\n\"\n\n";
        // One whole event comes first, which accounts for the count of 1. Then a single line grows
        // to 50000000 bytes, more than the memory cap of 41943040, so keeping it would also be
        // noticed in the outcome.
        row("event stream line of 50 MB without an end", Call::logStream,
            {HostileAnswers::endless(eventStream + logEvent + "data: \"",
                                     QByteArray(64 * 1024, 'x'), 50'000'000)},
            "stream failed after 1 events");
        // Each line has just 1031 bytes, but no blank line ever completes the event. A limit on
        // the line length alone would let the collected data grow without end.
        row("event of 50 MB in short data lines", Call::logStream,
            {HostileAnswers::endless(eventStream + logEvent + "event: log\n",
                                     "data: " + QByteArray(1024, 'x') + "\n", 50'000'000)},
            "stream failed after 1 events");
        row("event stream moved within the service", Call::logStream,
            {redirect("301 Moved Permanently", "/events/builds/k/logs/"),
             bytes(eventStream + logEvent)},
            "stream ended after 1 events");
        row("event stream redirected to another origin", Call::logStream,
            {redirect("307 Temporary Redirect", elsewhereUrl("/stream/k"))},
            "stream ended after 1 events", {bytes(eventStream + logEvent)});
        row("event stream redirected to a file", Call::logStream,
            {redirect("302 Found", "file:///etc/passwd")}, "stream failed after 0 events");
        // As with the other loop, the five repeats in answers() bring the queued redirects to
        // fifteen. No event is ever received, hence the count of 0.
        QList<Script> streamLoop;
        for (int i = 0; i < 10; ++i)
            streamLoop << redirect("302 Found", "/events/builds/k/logs");
        row("event stream redirected in a loop", Call::logStream, streamLoop,
            "stream failed after 0 events");
        // Unlike that of a log event, the data here is a bare word and not a JSON text.
        const QByteArray buildEnded = "event: status\ndata: succeeded\n\n";
        const QByteArray ended = "{\"key\":\"k\",\"name\":\"hostile\",\"build_type\":\"Ad "
                                 "Hoc\",\"status\":\"Succeeded\",\"status_code\":\"succeeded\"}";
        // Following a build needs several addresses, so the answers are chosen by path instead of
        // in turn. The stream never ends by itself, so "stream closed" can only come about because
        // the client closed it. The log shown is the one fetched afterwards.
        row("events forever after the build ended", Call::followedBuild,
            {HostileAnswers::routed(
                service_,
                {{"/events/builds/k/logs",
                  HostileAnswers::endless(eventStream + buildEnded, logEvent.repeated(2000),
                                          std::numeric_limits<qint64>::max())},
                 {"/api/v1/builds/k/", bytes(answer("200 OK", ended)).responder},
                 {"/api/v1/builds/k/logs/",
                  bytes(answer("200 OK", "\"Compiling\\nBuild finished\"")).responder},
                 {"/api/v1/builds/k/ipa/",
                  ScriptedHttpServer::trickled(
                      answer("200 OK", "{\"url\":\"https://files.example/k.ipa\"}"), 2, 100ms)}})},
            "succeeded, stream closed, log \"Compiling\nBuild finished\", IPA "
            "https://files.example/k.ipa");
        // The ended build, its endless stream and its IPA URL stay the same for the rows below, so
        // a difference in their outcomes comes from the full log alone.
        const auto endedWithFullLog = [&](const Script& fullLog) {
            return QList<Script>{HostileAnswers::routed(
                service_,
                {{"/events/builds/k/logs",
                  HostileAnswers::endless(eventStream + buildEnded, logEvent.repeated(2000),
                                          std::numeric_limits<qint64>::max())},
                 {"/api/v1/builds/k/", bytes(answer("200 OK", ended)).responder},
                 {"/api/v1/builds/k/logs/", fullLog.responder},
                 {"/api/v1/builds/k/ipa/",
                  bytes(answer("200 OK", "{\"url\":\"https://files.example/k.ipa\"}"))
                      .responder}})};
        };
        // The JSON text has no closing quote and is shorter than the announced 500 bytes. The two
        // lines that did arrive are decoded and shown, with the note that the log is incomplete.
        row("full log cut short after its first lines", Call::followedBuild,
            endedWithFullLog(
                bytes("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                      "500\r\nConnection: close\r\n\r\n\"Compiling\\nLinking")),
            "succeeded, stream closed, log \"Compiling\nLinking\", IPA "
            "https://files.example/k.ipa, full log incomplete");
        // A refusal is no shortfall: the user gets a fixed sentence in place of the log, and the
        // IPA URL is still found.
        row("full log refused", Call::followedBuild,
            endedWithFullLog(bytes(answer("404 Not Found", "{\"detail\":\"Not found.\"}"))),
            "succeeded, stream closed, log \"Log file does not exist\", IPA "
            "https://files.example/k.ipa");
        row("brotli full log", Call::followedBuild,
            endedWithFullLog(
                encoded("br", EncodedBodies::brotli("\"Compiling\\nBuild finished\""))),
            "succeeded, stream closed, log \"Compiling\nBuild finished\", IPA "
            "https://files.example/k.ipa");
    }

    // The order matters here: answers are queued before the call, the wait notice is observed
    // during it, and the recorded requests are examined once it is over.
    void answers()
    {
        QFETCH(Call, call);
        QFETCH(QList<Script>, script);
        QFETCH(QList<Script>, elsewhere);
        // The transport may send a request again when the first answer broke
        // off, so the last answer is repeated.
        for (const Script& step : script + QList<Script>(5, script.last()))
            service_.enqueue(step.responder);
        // These answers are not repeated, so the other origin has exactly as many as the row
        // lists.
        for (const Script& step : elsewhere)
            elsewhere_.enqueue(step.responder);

        // Remembers that a wait was announced at some point. The notice may be gone again by the
        // time the call returns, so asking afterwards would be too late.
        bool waited = false;
        const QMetaObject::Connection waits =
            connect(&ServiceBusyNotice::instance(), &ServiceBusyNotice::changed, this,
                    [&waited] { waited = waited || ServiceBusyNotice::instance().secondsLeft(); });
        QString outcome = outcomeOf(call);
        // The lambda refers to a local variable of this function and must not be called once the
        // function has returned.
        disconnect(waits);
        if (waited)
            outcome += ", after a wait";
        QTEST(outcome, "outcome");
        // Header names may be written in any case, so the request is lowered before the search.
        // For rows that do not reach the other origin the loop has nothing to check.
        for (const QByteArray& request : elsewhere_.requests())
            QVERIFY2(!request.toLower().contains("authorization"),
                     "the token went to another host");
        // A call that changes something is sent once, whatever the answer.
        if (call == Call::upload || call == Call::token || call == Call::stop) {
            // Further answers are still queued at this point, so a second POST would have been
            // answered and counted. Requests of other kinds do not matter here.
            const auto posts = std::count_if(
                service_.requests().begin(), service_.requests().end(),
                [](const QByteArray& request) { return request.startsWith("POST "); });
            QCOMPARE(posts, 1);
        }
    }
};

// The test shows no window, so it runs with a plain core application and needs no display, but it
// still has the event loop that sockets and timers depend on.
QTEST_GUILESS_MAIN(TestHostileService)
#include "tst_hostile_service.moc"
