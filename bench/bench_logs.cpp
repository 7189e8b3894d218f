// Log benchmark: a build log of 100 MB streamed by the local service as "log"
// events, read once by curl to /dev/null and once by the client (the event
// stream reader, the build detail state object's handler and the logs panel,
// shown offscreen); then the same size of log as the full log answer (one
// JSON string), read once by curl and once by the client (the full log
// reader into the log, shown by the logs panel). Prints time, peak memory and
// the longest stall of the UI event loop of each. Then the recogniser of build
// failures over a generated failed build's log of the same size, with a
// thousand errors and ten thousand warnings spread in it: its speed alone, and
// the longest stall of the event loop while the log's follower recognises the
// log as it arrives, with the memory of both (the bytes they hold, counted by
// the allocator, the log's own apart). The last three lines are
// "full log speed ratio R memory ratio M max stall T ms",
// "failure scan speed S MB/s max stall T ms memory M MiB" and
// "logs speed ratio R memory ratio M max stall T ms", with R curl's time over
// ours and M the peak memory growth over the log's size. curl asks for the
// encoding the client asks for (the stream as it is, the full log compressed),
// so the service does the same work for each.
//
//   bench_logs [--bytes N]

#include "bench_output.h"
#include "builds/models/build_failure_scanner.h"
#include "builds/provider/build_provider.h"
#include "builds/services/build_services.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/view_models/build_failures.h"
#include "builds/views/build_details_logs.h"
#include "builds/views/log_text_view.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "local_service_process.h"
#include "process_status.h"
#include "stall_meter.h"
#include "styles/theme.h"
#include "user/services/token_manager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <cstring>
#include <malloc.h>
#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

// Processor time of this process so far, every thread included.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool postKnob(const QString& path, const QJsonObject& body)
{
    return !QCoro::waitFor(APIRequest::post(path, body, false)).hasError;
}

struct CurlRun {
    bool ok = false;
    double seconds = 0;
    qint64 wireBytes = 0;
};

// The event stream as it is sent; the full log compressed, as the client asks.
CurlRun curlReads(const QUrl& url, const QString& token, const QString& accept, bool compressed)
{
    QStringList arguments{QStringLiteral("-sS"), QStringLiteral("-N"),
                          QStringLiteral("-o"),  QStringLiteral("/dev/null"),
                          QStringLiteral("-w"),  QStringLiteral("%{size_download}"),
                          QStringLiteral("-H"),  QStringLiteral("accept: ") + accept,
                          QStringLiteral("-H"),  QStringLiteral("cache-control: no-cache"),
                          QStringLiteral("-H"),  QStringLiteral("Authorization: JWT ") + token,
                          url.toString()};
    if (compressed)
        arguments.prepend(QStringLiteral("--compressed"));
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), arguments);
    if (!curl.waitForFinished(600'000) || curl.exitCode() != 0)
        return {};
    return {true, double(timer.nsecsElapsed()) / 1e9, curl.readAllStandardOutput().toLongLong()};
}

struct ClientRun {
    bool ok = false;
    double seconds = 0;
    double processorSeconds = 0;
    qint64 logBytes = 0;
    qint64 peakGrowth = 0;
    double longestStallMs = 0;
};

// Time, processor time, peak memory growth and event-loop stalls of one
// client run, from its construction to finish().
class ClientMeasure {
public:
    ClientMeasure()
    {
        malloc_trim(0);
        before_ = processStatusBytes("VmRSS");
        peakReset_ = resetPeakResident();
        sampledPeak_ = before_;
        sampler_.setInterval(20);
        QObject::connect(&sampler_, &QTimer::timeout, [this] {
            sampledPeak_ = std::max(sampledPeak_, processStatusBytes("VmRSS"));
        });
        processorBefore_ = processorSeconds();
        timer_.start();
        if (!peakReset_)
            sampler_.start();
    }

    // Stalls are counted once the panel is on screen.
    void panelShown() { stalls_.start(); }

    ClientRun finish(bool ok, qint64 logBytes)
    {
        const double seconds = double(timer_.nsecsElapsed()) / 1e9;
        const double processor = processorSeconds() - processorBefore_;
        stalls_.stop();
        sampler_.stop();
        const qint64 peak = peakReset_ ? processStatusBytes("VmHWM") : sampledPeak_;
        return {ok, seconds, processor, logBytes, peak - before_, stalls_.longestStallMs()};
    }

private:
    qint64 before_ = 0;
    bool peakReset_ = false;
    qint64 sampledPeak_ = 0;
    QTimer sampler_;
    StallMeter stalls_;
    double processorBefore_ = 0;
    QElapsedTimer timer_;
};

// The client is done once the panel shows the last line: its next frame takes
// in the rest, and the frame after that is drawn.
bool showsLastLine(BuildDetailsLogs& panel, const BuildLog& log)
{
    return panel.view()->isFollowing() &&
           panel.view()->firstVisibleLine() + panel.view()->visibleLineCount() >=
               log.lineCount() - 1;
}

// Waits until the panel shows the last line, or the deadline passes.
bool waitForLastLine(BuildDetailsLogs& panel, const BuildLog& log, const QElapsedTimer& deadline)
{
    while (!showsLastLine(panel, log) && !deadline.hasExpired(600'000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    return showsLastLine(panel, log) && !deadline.hasExpired(600'000);
}

ClientRun clientReads(BuildProvider& provider, const Build& build)
{
    ClientMeasure measure;
    BuildDetailViewModel model(provider, build, std::nullopt, false);
    // The reconnection that follows the end of the stream is not measured.
    model.setRetryDelays(10min, 10min);
    BuildDetailsLogs panel(model.logs());
    panel.resize(1100, 460);
    panel.show();
    measure.panelShown();

    QElapsedTimer deadline;
    deadline.start();
    while (model.isStreamingLogs() && !deadline.hasExpired(600'000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const bool ok = waitForLastLine(panel, model.logs(), deadline);
    return measure.finish(ok, model.logs().size());
}

// The full log read by the client into a log shown by the logs panel, until
// the panel shows its last line.
ClientRun clientReadsFullLog(const QString& key)
{
    ClientMeasure measure;
    BuildLog log;
    BuildDetailsLogs panel(log);
    panel.resize(1100, 460);
    panel.show();
    measure.panelShown();
    const QPointer<BuildLog> target(&log);
    const BuildServices::FullLogProgress progress;
    const auto read = QCoro::waitFor(BuildServices::getLogs(key, target, progress));
    QElapsedTimer deadline;
    deadline.start();
    const bool shown = waitForLastLine(panel, log, deadline);
    const bool complete = !read.hasError && *read.data == BuildServices::FullLogEnd::complete;
    return measure.finish(complete && shown, log.size());
}

void printClientRun(const ClientRun& client)
{
    out() << "client: " << QString::number(client.seconds, 'f', 2) << " s (processor "
          << QString::number(client.processorSeconds, 'f', 2) << " s), "
          << QString::number(megabytes(client.logBytes), 'f', 1) << " MB of log, peak memory +"
          << QString::number(megabytes(client.peakGrowth), 'f', 1) << " MB, longest stall "
          << QString::number(client.longestStallMs, 'f', 1) << " ms"
          << (client.ok ? "" : " (the panel did not reach the end)") << "\n";
    out().flush();
}

void printCurlRun(const CurlRun& curl)
{
    out() << "curl:   " << QString::number(curl.seconds, 'f', 2) << " s, "
          << QString::number(megabytes(curl.wireBytes), 'f', 1) << " MB on the wire\n";
    out().flush();
}

QString ratios(const QString& what, const CurlRun& curl, const ClientRun& client, qint64 bytes)
{
    const double speedRatio = client.seconds > 0 ? curl.seconds / client.seconds : 0;
    const double memoryRatio = bytes > 0 ? double(client.peakGrowth) / double(bytes) : 0;
    return what + QStringLiteral(" speed ratio ") + QString::number(speedRatio, 'f', 2) +
           QStringLiteral(" memory ratio ") + QString::number(memoryRatio, 'f', 2) +
           QStringLiteral(" max stall ") + QString::number(client.longestStallMs, 'f', 0) +
           QStringLiteral(" ms\n");
}

// Ordinary lines of a Flutter iOS build, a long compiler command among them.
const QList<QByteArray> ordinaryLines = {
    "CompileC /Users/builder/Library/Developer/Xcode/DerivedData/Runner/Build/Intermediates."
    "noindex/Pods.build/Release-iphoneos/FirebaseCore.build/Objects-normal/arm64/FIRApp.o "
    "/Users/builder/project/ios/Pods/FirebaseCore/FirebaseCore/Sources/FIRApp.m normal arm64 "
    "objective-c com.apple.compilers.llvm.clang.1_0.compiler (in target 'FirebaseCore' from "
    "project 'Pods')",
    "    cd /Users/builder/project/ios/Pods",
    "    /Applications/Xcode.app/Contents/Developer/Toolchains/XcodeDefault.xctoolchain/usr/bin/"
    "clang -x objective-c -target arm64-apple-ios12.0 -fmessage-length=0 "
    "-fdiagnostics-show-note-include-stack -fmacro-backtrace-limit=0 -std=gnu11 -fobjc-arc "
    "-fobjc-weak -fmodules -gmodules -fmodules-cache-path=/Users/builder/Library/Developer/Xcode/"
    "DerivedData/ModuleCache.noindex -fmodules-prune-interval=86400 "
    "-fmodules-prune-after=345600 -Wnon-modular-include-in-framework-module "
    "-Werror=non-modular-include-in-framework-module -Wno-trigraphs -fpascal-strings -Os "
    "-fno-common -Wno-missing-field-initializers -Wno-missing-prototypes "
    "-Werror=return-type -Wdocumentation -Wunreachable-code -Wno-implicit-atomic-properties "
    "-Werror=deprecated-objc-isa-usage -Wno-objc-interface-ivars -Werror=objc-root-class "
    "-Wno-arc-repeated-use-of-weak -Wimplicit-retain-self -Wduplicate-method-match "
    "-Wno-missing-braces -Wparentheses -Wswitch -Wunused-function -Wno-unused-label "
    "-DPOD_CONFIGURATION_RELEASE=1 -DCOCOAPODS=1 -DNS_BLOCK_ASSERTIONS=1 -isysroot "
    "/Applications/Xcode.app/Contents/Developer/Platforms/iPhoneOS.platform/Developer/SDKs/"
    "iPhoneOS17.2.sdk -c /Users/builder/project/ios/Pods/FirebaseCore/FirebaseCore/Sources/"
    "FIRApp.m -o /Users/builder/Library/Developer/Xcode/DerivedData/Runner/Build/FIRApp.o",
    "SwiftDriver Runner normal arm64 com.apple.xcode.tools.swift.compiler (in target 'Runner' "
    "from project 'Runner')",
    "Installing Firebase (10.18.0)",
    "Ld /Users/builder/project/build/ios/Release-iphoneos/Runner.app/Runner normal (in target "
    "'Runner' from project 'Runner')",
    "note: Building targets in dependency order",
    "ProcessInfoPlistFile /Users/builder/project/build/ios/Release-iphoneos/Runner.app/"
    "Info.plist /Users/builder/project/ios/Runner/Info.plist",
    "Signing Identity:     \"Apple Distribution: Quorix (AB12CD34EF)\"",
    "Running Xcode build...",
};

// One of the errors of a failed build, made different from the others by `n`.
QByteArray errorLines(int n)
{
    const QByteArray number = QByteArray::number(n);
    switch (n % 5) {
    case 0:
        return "/Users/builder/project/ios/Runner/AppDelegate.swift:" + number +
               ":9: error: cannot find 'Plugin" + number + "' in scope\n        Plugin" + number +
               ".register()\n        ^~~~~~\n";
    case 1:
        return "lib/src/screen_" + number + ".dart:14:8: Error: Undefined name 'route" + number +
               "'.\n  print(route" + number + ");\n        ^\n";
    case 2:
        return "Undefined symbols for architecture arm64:\n  \"_OBJC_CLASS_$_Plugin" + number +
               "\", referenced from:\n       objc-class-ref in GeneratedPluginRegistrant.o\n"
               "ld: symbol(s) not found for architecture arm64\n";
    case 3:
        return "/Users/builder/project/ios/Runner.xcodeproj: error: No profile for team "
               "'AB12CD34EF' matching 'Weather AdHoc " +
               number + "' found (in target 'Runner' from project 'Runner')\n";
    default:
        return "/Users/builder/project/ios/Pods/Plugin" + number +
               "/Sources/Plugin.m:12:9: fatal error: module 'firebase_core' not found\n";
    }
}

QByteArray warningLines(int n)
{
    return "/Users/builder/project/ios/Pods/FirebaseCore/Sources/FIRComponent" +
           QByteArray::number(n / 100) + ".m:" + QByteArray::number(n % 100 + 1) +
           ":5: warning: 'keyWindow' is deprecated: first deprecated in iOS 13.0\n"
           "    UIWindow *window = UIApplication.sharedApplication.keyWindow;\n"
           "                                                       ^\n";
}

// A failed build's log of about `bytes` bytes: ordinary lines with `errors`
// errors and `warnings` warnings spread evenly in it, all different.
QByteArray failedBuildLog(qint64 bytes, int errors, int warnings)
{
    QByteArray log;
    log.reserve(bytes + 4096);
    const qint64 failureEvery = bytes / (errors + warnings + 1);
    qint64 nextFailure = failureEvery;
    int failure = 0;
    for (qsizetype line = 0; log.size() < bytes; ++line) {
        log += ordinaryLines[line % ordinaryLines.size()];
        log += '\n';
        if (log.size() >= nextFailure && failure < errors + warnings) {
            // One error after every ten warnings.
            log += failure % 11 == 10 ? errorLines(failure / 11)
                                      : warningLines(failure - failure / 11);
            ++failure;
            nextFailure += failureEvery;
        }
    }
    return log;
}

// Bytes the allocator has handed out and not taken back, every thread included.
qint64 allocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

struct FailureScanRun {
    double megabytesPerSecond = 0;
    double longestStallMs = 0;
    qint64 memory = 0;
    bool ok = false;
};

// The recogniser alone over the log, line by line: its speed, the best of
// three runs, and what it holds at the end.
FailureScanRun scanAlone(const QByteArray& log, int errors, int warnings)
{
    FailureScanRun run;
    run.ok = true;
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        const qint64 before = allocatedBytes();
        QElapsedTimer timer;
        timer.start();
        BuildFailureScanner scanner;
        const char* at = log.constData();
        const char* const end = at + log.size();
        for (qsizetype index = 0; at < end; ++index) {
            const auto* feed =
                static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
            const char* const lineEnd = feed ? feed : end;
            scanner.addLine(QByteArrayView(at, lineEnd), index);
            at = lineEnd + 1;
        }
        scanner.finish();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        best = std::max(best, megabytes(log.size()) / seconds);
        run.memory = std::max(run.memory, allocatedBytes() - before);
        run.ok = run.ok && scanner.errorCount() == errors && scanner.warningCount() == warnings;
        if (round == 0 && !run.ok)
            out() << "the recogniser found " << scanner.errorCount() << " errors and "
                  << scanner.warningCount() << " warnings\n";
    }
    run.megabytesPerSecond = best;
    return run;
}

// The log's follower while the log arrives as fast as it can be written, in
// pieces of 64 KB: the longest stall of the event loop, and the most the
// follower held meanwhile (what was allocated beyond the log itself).
FailureScanRun followArriving(const QByteArray& log, int errors, int warnings)
{
    malloc_trim(0);
    const qint64 before = allocatedBytes();
    FailureScanRun run;
    BuildLog buildLog;
    BuildFailures failures(buildLog);
    const auto sample = [&] {
        run.memory = std::max(run.memory, allocatedBytes() - before - buildLog.heldBytes());
    };
    QObject::connect(&failures, &BuildFailures::changed, sample);
    StallMeter stalls;
    stalls.start();
    constexpr qsizetype pieceBytes = 64 * 1024;
    for (qsizetype at = 0, piece = 0; at < log.size(); at += pieceBytes, ++piece) {
        const qsizetype size = std::min(pieceBytes, log.size() - at);
        std::memcpy(buildLog.appendSpace(size), log.constData() + at, std::size_t(size));
        buildLog.commitAppended(size);
        QCoreApplication::processEvents();
        if (piece % 64 == 0)
            sample();
    }
    QElapsedTimer deadline;
    deadline.start();
    while (!failures.isIdle() && !deadline.hasExpired(120'000)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        sample();
    }
    stalls.stop();
    sample();
    run.longestStallMs = stalls.longestStallMs();
    run.ok =
        failures.isIdle() && failures.errorCount() == errors && failures.warningCount() == warnings;
    if (!run.ok)
        out() << "the follower found " << failures.errorCount() << " errors and "
              << failures.warningCount() << " warnings\n";
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorix.*.debug=false"));
    applyDarkTheme(app);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Build log stream: the client's reader and panel against curl"));
    parser.addHelpOption();
    const QCommandLineOption bytesOption(QStringLiteral("bytes"),
                                         QStringLiteral("Bytes of log text."), QStringLiteral("N"),
                                         QString::number(100'000'000));
    parser.addOption(bytesOption);
    parser.process(app);
    const qint64 bytes = parser.value(bytesOption).toLongLong();

    LocalServiceProcess service;
    if (!service.start({QStringLiteral("--build-seconds"), QStringLiteral("3600")})) {
        out() << "the local service did not start\n";
        return 1;
    }
    qputenv("QUORIX_BASE_URL", service.baseUrl().toString().toUtf8());
    FakePlatform platform;
    platform.install();
    const auto token = QCoro::waitFor(TokenManager::generateNewToken(
        QStringLiteral("demo@quorix.local"), QStringLiteral("demo-password")));
    if (token.hasError) {
        out() << "could not sign in at the local service\n";
        return 1;
    }
    TokenManager::registerToken(*token.data);
    const auto started =
        QCoro::waitFor(APIRequest::post(QStringLiteral("local-service/builds/"),
                                        QJsonObject{{"build_type", "ad-hoc"}, {"name", "bench"}}));
    const std::optional<Build> build =
        started.hasError ? std::nullopt : Build::fromJson(*started.data);
    if (!build || !build->key) {
        out() << "could not start a build at the local service\n";
        return 1;
    }
    const QJsonObject bulk{{"key", *build->key}, {"bytes", bytes}};
    const QUrl streamUrl =
        service.baseUrl().resolved(QUrl("/events/builds/" + *build->key + "/logs"));
    out() << "log of " << QString::number(megabytes(bytes), 'f', 0) << " MB as \"log\" events\n";
    out().flush();

    if (!postKnob(QStringLiteral("local-service/bulk-log/"), bulk)) {
        out() << "the local service refused the bulk log\n";
        return 1;
    }
    const CurlRun curl =
        curlReads(streamUrl, token.data->token, QStringLiteral("text/event-stream"), false);
    if (!curl.ok) {
        out() << "curl did not read the stream (is curl installed?)\n";
        return 1;
    }
    printCurlRun(curl);

    if (!postKnob(QStringLiteral("local-service/bulk-log/"), bulk)) {
        out() << "the local service refused the bulk log\n";
        return 1;
    }
    BuildProvider provider;
    Build opened = *build;
    opened.statusCode = QStringLiteral("in_progress");
    const ClientRun client = clientReads(provider, opened);
    printClientRun(client);

    out() << "the same size of log as the full log answer (one JSON string)\n";
    if (!postKnob(QStringLiteral("local-service/builds/%1/full-log/").arg(*build->key),
                  QJsonObject{{"bytes", bytes}})) {
        out() << "the local service refused the full log size\n";
        return 1;
    }
    const QUrl fullLogUrl =
        service.baseUrl().resolved(QUrl("/api/v1/builds/" + *build->key + "/logs/"));
    const CurlRun fullLogCurl =
        curlReads(fullLogUrl, token.data->token, QStringLiteral("application/json"), true);
    if (!fullLogCurl.ok) {
        out() << "curl did not read the full log\n";
        return 1;
    }
    printCurlRun(fullLogCurl);
    const ClientRun fullLog = clientReadsFullLog(*build->key);
    printClientRun(fullLog);

    constexpr int errors = 1000;
    constexpr int warnings = 10000;
    out() << "a failed build's log of " << QString::number(megabytes(bytes), 'f', 0) << " MB with "
          << errors << " errors and " << warnings << " warnings\n";
    out().flush();
    const QByteArray failedLog = failedBuildLog(bytes, errors, warnings);
    const FailureScanRun scan = scanAlone(failedLog, errors, warnings);
    const FailureScanRun follow = followArriving(failedLog, errors, warnings);

    out() << ratios(QStringLiteral("full log"), fullLogCurl, fullLog, bytes);
    out() << "failure scan speed " << QString::number(scan.megabytesPerSecond, 'f', 0)
          << " MB/s max stall " << QString::number(follow.longestStallMs, 'f', 0) << " ms memory "
          << QString::number(double(std::max(scan.memory, follow.memory)) / (1024 * 1024), 'f', 1)
          << " MiB\n";
    out() << ratios(QStringLiteral("logs"), curl, client, bytes);
    out().flush();
    const bool fullLogRead = fullLog.ok && fullLog.logBytes == bytes;
    const bool failuresFound = scan.ok && follow.ok;
    return client.ok && client.logBytes >= bytes && fullLogRead && failuresFound ? 0 : 1;
}
