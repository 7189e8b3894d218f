// Link benchmark: the client on a customer's link. The local service with long
// lists (--seed scale) sits behind nginx (front_end_process.h: TLS, HTTP/2,
// gzip and brotli), which sends every answer at 20 Mbit/s at most. The client
// fetches the list of every build (10,000, through the request layer and the
// list's reader) and a failed build's full log of 48 MB of realistic Xcode
// output (into a log, as the detail screen reads it); curl --compressed
// fetches the same through the same front end in the same run. Prints each
// time with the bytes on the wire and the protocols the front end saw, then
// as its last line "link list ratio R1 full log ratio R2": curl's time over
// the client's.
//
//   bench_link [--log-bytes N] [--rate BYTES]

#include "bench_output.h"
#include "builds/models/build_log.h"
#include "builds/services/build_services.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "front_end_process.h"
#include "local_service_process.h"
#include "user/services/token_manager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <random>

namespace {

// What Xcode prints while it builds the pods and the app, with the variety of
// a real log: many files of many targets, timings, warnings. Exactly `bytes`
// bytes, always the same text.
bool writeBuildLog(const QString& path, qint64 bytes)
{
    static constexpr std::array pods = {
        "Firebase",       "FirebaseCore", "GoogleUtilities", "nanopb",      "PromisesObjC",
        "path_provider",  "shared_prefs", "url_launcher",    "sqflite",     "image_picker",
        "camera_avfound", "connectivity", "package_info",    "device_info", "webview_flutter",
        "Sentry",         "Alamofire",    "SDWebImage"};
    static constexpr std::array words = {
        "Manager",  "Request", "Session", "Cache",  "Store",   "Image",     "Loader",  "Encoder",
        "Decoder",  "Handler", "Plugin",  "Bridge", "Channel", "Registrar", "Options", "Logger",
        "Delegate", "Queue",   "Parser",  "Token",  "Config",  "Util",      "Helper",  "Context"};
    // The seed is fixed, so runs built with the same standard library get the same text and their
    // times can be compared.
    std::mt19937 random(29);
    // The upper bound of the distribution is included, hence size() - 1; an empty list would make
    // it wrap around.
    const auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
    };
    // Both ends are included: number(0, 2) gives 0, 1 or 2.
    const auto number = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const QString derived =
        QStringLiteral("/Users/builder/Library/Developer/Xcode/DerivedData/Runner-"
                       "fqmbhzrdkwteoagyvbxjpnlcsiuh/Build/Intermediates.noindex");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    qint64 written = 0;
    int second = 0;
    while (written < bytes) {
        const QString pod = QString::fromLatin1(pick(pods));
        const QString name = QString::fromLatin1(pick(pods)) + QString::fromLatin1(pick(words)) +
                             QString::fromLatin1(pick(words));
        const QString object = QStringLiteral("%1/Pods.build/Release-iphoneos/%2.build/"
                                              "Objects-normal/arm64/%3.o")
                                   .arg(derived, pod, name);
        const QString source = QStringLiteral("/Users/builder/project/ios/Pods/%1/Sources/%2/%3.m")
                                   .arg(pod, QString::fromLatin1(pick(words)), name);
        // Time never runs backwards: a step adds 0 to 2 seconds. The stamp has no hours, so 3725
        // seconds are written as 62:05.
        second += number(0, 2);
        // The two stamps are filled in first, one by one, because zero padding needs that form of
        // arg. The last call then fills %3 to %7 in a single pass, with its arguments in that
        // order. object.chopped(2) drops the ".o", so that "%7.d" names the dependency file next
        // to the object.
        QString lines =
            QStringLiteral("[%1:%2] CompileC %3 %4 normal arm64 objective-c "
                           "com.apple.compilers.llvm.clang.1_0.compiler (in target '%5' from "
                           "project 'Pods')\n    cd /Users/builder/project/ios/Pods\n    "
                           "clang -x objective-c -target arm64-apple-ios12.0 -std=gnu11 "
                           "-fobjc-arc -fmodules -Os -DPOD_CONFIGURATION_RELEASE=1 -DCOCOAPODS=1 "
                           "-I%6/Pods.build/Release-iphoneos/%5.build/include -MMD -MF %7.d -c "
                           "%4 -o %3\n")
                .arg(second / 60, 2, 10, QLatin1Char('0'))
                .arg(second % 60, 2, 10, QLatin1Char('0'))
                .arg(object, source, pod, derived, object.chopped(2));
        // True for about one step in ten, so warnings are scattered among the commands; the
        // progress line below comes about once in twenty.
        if (number(0, 9) == 0)
            lines += QStringLiteral("%1:%2:%3: warning: '%4' is deprecated: first deprecated in "
                                    "iOS %5.0 [-Wdeprecated-declarations]\n")
                         .arg(source)
                         .arg(number(10, 900))
                         .arg(number(1, 80))
                         .arg(QString::fromLatin1(pick(words)) + QString::number(number(1, 99)))
                         .arg(number(9, 16));
        if (number(0, 19) == 0)
            lines += QStringLiteral("** %1 of %2 tasks, %3.%4 s **\n")
                         .arg(number(1, 4000))
                         .arg(4000)
                         .arg(number(0, 600))
                         .arg(number(0, 9));
        // The last piece is cut to what is still missing, so the file ends at exactly `bytes`,
        // even in the middle of a line: with 48 bytes to go, a longer piece is cut to 48. The loop
        // condition keeps the difference above zero. The text is plain ASCII, so the cut splits no
        // character.
        const QByteArray piece = lines.toUtf8().left(bytes - written);
        if (file.write(piece) != piece.size())
            return false;
        written += piece.size();
    }
    // Writes are buffered, so a full disk may show up only here.
    return file.flush();
}

// The outcome of one fetch. A default one stands for a failure, so `ok` has to be checked before
// the times are used.
struct Run {
    bool ok = false;
    double seconds = 0;
    qint64 wireBytes = 0; // curl only
};

Run curlFetches(const QUrl& url, const QString& caFile, const QString& token)
{
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    // The body goes to /dev/null, which leaves the -w number alone on standard output. That number
    // counts the body as it came over the wire, still compressed. The timer is already running, so
    // the time includes starting the process and its connection.
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("--compressed"), QStringLiteral("-sS"), QStringLiteral("-o"),
                QStringLiteral("/dev/null"), QStringLiteral("-w"),
                QStringLiteral("%{size_download}"), QStringLiteral("--cacert"), caFile,
                QStringLiteral("-H"), QStringLiteral("accept: application/json"),
                QStringLiteral("-H"), QStringLiteral("Authorization: JWT ") + token,
                url.toString()});
    // Waits ten minutes at most; at the default rate 48 MB would take about 20 s even
    // uncompressed. A curl that did not start also ends up here.
    if (!curl.waitForFinished(600'000) || curl.exitCode() != 0)
        return {};
    return {true, double(timer.nsecsElapsed()) / 1e9, curl.readAllStandardOutput().toLongLong()};
}

// The time covers everything getBuilds does up to its result, not the transfer alone. The number
// of builds goes out through `builds`, 0 after an error.
Run clientFetchesList(qsizetype& builds)
{
    QElapsedTimer timer;
    timer.start();
    const auto listed = QCoro::waitFor(BuildServices::getBuilds());
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    builds = listed.hasError ? 0 : listed.data->size();
    return {!listed.hasError, seconds};
}

// The log is a local that the read writes into through a pointer; waitFor returns only when the
// read has finished, so the log outlives it. The size goes out through `logBytes` even after a
// failure.
Run clientFetchesFullLog(const QString& key, qint64& logBytes)
{
    BuildLog log;
    QElapsedTimer timer;
    timer.start();
    const auto read = QCoro::waitFor(
        BuildServices::getLogs(key, QPointer<BuildLog>(&log), BuildServices::FullLogProgress()));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    logBytes = log.size();
    // A read can end without an error and still not be complete; that counts as failed too. The
    // data is looked at only when there is no error.
    return {!read.hasError && *read.data == BuildServices::FullLogEnd::complete, seconds};
}

void report(const QString& what, const Run& curl, const Run& client)
{
    say(QStringLiteral("%1: curl %2 s (%3 MB on the wire), client %4 s")
            .arg(what, fixed(curl.seconds, 2), fixed(megabytes(curl.wireBytes), 2),
                 fixed(client.seconds, 2)));
}

// Above 1 the client was faster: curl's 20 s against the client's 10 s give 2. A client time of
// zero gives 0 instead of a division by zero.
double ratio(const Run& curl, const Run& client)
{
    return client.seconds > 0 ? curl.seconds / client.seconds : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorix.*.debug=false"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The builds list and a full log on a 20 Mbit/s link: the client and curl"));
    parser.addHelpOption();
    const QCommandLineOption logBytesOption(QStringLiteral("log-bytes"),
                                            QStringLiteral("Bytes of the full log."),
                                            QStringLiteral("N"), QString::number(48'000'000));
    // The default of 2,500,000 bytes per second is 20 Mbit/s.
    const QCommandLineOption rateOption(QStringLiteral("rate"),
                                        QStringLiteral("The link's bytes per second."),
                                        QStringLiteral("BYTES"), QString::number(2'500'000));
    parser.addOption(logBytesOption);
    parser.addOption(rateOption);
    parser.process(app);
    const qint64 logBytes = parser.value(logBytesOption).toLongLong();

    // The service is given the log file by its path, so the folder has to last as long as the
    // service. Declared first, it is removed last.
    QTemporaryDir dir;
    const QString logFile = dir.filePath(QStringLiteral("build.log"));
    if (!writeBuildLog(logFile, logBytes)) {
        say(QStringLiteral("could not write the build log"));
        return 1;
    }
    LocalServiceProcess service;
    FrontEndProcess frontEnd;
    // The front end needs the service's port, so the service starts first; if it fails, the front
    // end is not started at all.
    if (!service.start({QStringLiteral("--seed"), QStringLiteral("scale")}) ||
        !frontEnd.start({service.port()}, parser.value(rateOption).toLongLong())) {
        say(QStringLiteral("the local service or the front end did not start"));
        return 1;
    }
    // The address, the trust in the front end's certificate and the platform have to be in place
    // before the sign-in below, which is the client's first request.
    qputenv("QUORIX_BASE_URL", frontEnd.baseUrl().toString().toUtf8());
    frontEnd.trustInThisProcess();
    FakePlatform platform;
    platform.install();
    const auto token = QCoro::waitFor(TokenManager::generateNewToken(
        QStringLiteral("demo@quorix.local"), QStringLiteral("demo-password")));
    if (token.hasError) {
        say(QStringLiteral("could not sign in through the front end"));
        return 1;
    }
    // The client's requests from here on belong to the signed-in account; curl gets the same token
    // in its header, so both ask for the same data.
    TokenManager::registerToken(*token.data);
    const QString& secret = token.data->token;

    // The leading slash makes the path replace any path in the base address.
    const QUrl listUrl =
        frontEnd.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/builds/?all=true")));
    // The fetches run one after the other, so neither takes a share of the other's bandwidth.
    const Run listCurl = curlFetches(listUrl, frontEnd.certificateAuthorityFile(), secret);
    qsizetype builds = 0;
    const Run listClient = clientFetchesList(builds);
    if (!listCurl.ok || !listClient.ok) {
        say(QStringLiteral("the builds list was not fetched"));
        return 1;
    }
    report(QStringLiteral("list of %1 builds").arg(builds), listCurl, listClient);

    // Fetched again outside the timing, because clientFetchesList hands back only the number of
    // builds.
    const auto listed = QCoro::waitFor(BuildServices::getBuilds());
    const auto failed = std::find_if(listed.data->cbegin(), listed.data->cend(),
                                     [](const Build& build) { return build.hasFailed(); });
    // The test for the end comes first: with no failed build, the || stops before `failed` is
    // dereferenced for its key. The request passes on the path of the file, not its content.
    if (failed == listed.data->cend() ||
        QCoro::waitFor(
            APIRequest::post(QStringLiteral("local-service/builds/%1/full-log/").arg(*failed->key),
                             QJsonObject{{"file", logFile}}, false))
            .hasError) {
        say(QStringLiteral("the local service took no full log file"));
        return 1;
    }
    const QUrl logUrl = frontEnd.baseUrl().resolved(
        QUrl(QStringLiteral("/api/v1/builds/%1/logs/").arg(*failed->key)));
    // Must come after the post above, which gives the service the file to answer with.
    const Run logCurl = curlFetches(logUrl, frontEnd.certificateAuthorityFile(), secret);
    qint64 received = 0;
    const Run logClient = clientFetchesFullLog(*failed->key, received);
    // `received` is the size of the decoded log, so it is held against the size of the file and
    // not the bytes on the wire. A log even one byte short ends the run without a ratio.
    if (!logCurl.ok || !logClient.ok || received != logBytes) {
        say(QStringLiteral("the full log was not fetched whole"));
        return 1;
    }
    report(QStringLiteral("full log of %1 MB").arg(fixed(megabytes(logBytes), 0)), logCurl,
           logClient);

    // The protocol is the first word of a request line. The set names each one once, in no fixed
    // order, over the requests of both curl and the client.
    QSet<QString> protocols;
    for (const QString& request : frontEnd.requests())
        protocols.insert(request.section(QLatin1Char(' '), 0, 0));
    say(QStringLiteral("protocols at the front end: ") +
        QStringList(protocols.values()).join(", "));
    say(QStringLiteral("link list ratio %1 full log ratio %2")
            .arg(fixed(ratio(listCurl, listClient), 2), fixed(ratio(logCurl, logClient), 2)));
    return 0;
}
