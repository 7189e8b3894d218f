// Compare benchmark: two build logs of 100 MB each, two runs of the same build
// whose lines differ in times, durations, temporary paths, hashes and build
// keys as real runs do, and that part ways at 60 % of their size. Each arrives
// as the service's full log answer (one JSON string) in pieces, both in turn
// as two streams do; the client decodes them into its logs and compares them
// on a thread of its own, as the compare screen does. Then `cmp` reads the
// same two logs from files once, byte for byte, side by side. Prints the
// time, the peak memory growth and where the logs part; the last line is
// "compare time T s memory ratio M", with M the peak memory growth over the
// two logs' size.
//
//   bench_compare [--bytes N]

#include "bench_output.h"
#include "builds/models/build_log.h"
#include "builds/models/full_log_decoder.h"
#include "builds/models/log_comparison.h"
#include "commons/utils/background.h"
#include "process_status.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <malloc.h>

namespace {

constexpr qsizetype pieceBytes = 64 * 1024;

// Output of an iOS build of a Flutter project, with the run's values to fill in.
const std::array<const char*, 12> lineTemplates = {
    "[%s] Resolving dependencies... %d.%ds",
    "[%s] \tCompileSwift normal arm64 /Users/builder/project/ios/Runner/File%d.swift",
    "[%s] \tCompileC /Users/builder/Library/Developer/Xcode/DerivedData/Runner-%s/Build/O%d.o",
    "[%s] Running pod install...                                  %d.%ds",
    "[%s] Writing %s/T/flutter_tools.%s/app.dill",
    "[%s] Compiling lib/main.dart: %d lines compiled",
    "[%s] Framework \xE2\x80\xA2 revision %s (4 weeks ago)",
    "[%s] Build %s running on mac-mini-07",
    "[%s]   http 1.2.2 (1.3.0 available)",
    "[%s] \tLd /Users/builder/project/build/ios/Release-iphoneos/Runner.app/Runner normal",
    "[%s] Xcode build done.                                           %d.%ds",
    "[%s] \xE2\x9C\x93 Built build/ios/iphoneos/Runner.app (18.4MB)",
};

// One run's log as the full log answer: a JSON string whose line ends are
// backslash and "n", generated line by line.
QByteArray answerOf(qsizetype bytes, int run, qsizetype partAt)
{
    const QByteArray key = run == 0 ? "0h3kq9zt2mwa" : "p8c2ravv0x1n";
    const QByteArray derived =
        run == 0 ? "cfzqbxhwkqdrtgfdbyuoiewzaxfa" : "abhdkwpqoeiruthgnzmxlaqwerty";
    const QByteArray temporary = run == 0 ? "/private/var/folders/k2/x8f3lq91s7cd0000gn"
                                          : "/private/var/folders/zz/p1q2r3s4t5u6v7w8x9gn";
    QByteArray answer;
    answer.reserve(bytes + 4096);
    answer += '"';
    char line[512];
    for (qint64 n = 0; answer.size() < bytes; ++n) {
        const qint64 ms = n * 7 + run * 3600 * 1000 + 11;
        char time[32];
        std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld.%03lld", (ms / 3600000) % 24,
                      (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
        const int jitter = int((n * 31 + run * 17) % 97);
        int length = 0;
        switch (n % qint64(lineTemplates.size())) {
        case 0:
        case 3:
        case 10:
            length = std::snprintf(line, sizeof line, lineTemplates[n % lineTemplates.size()], time,
                                   jitter, jitter % 10);
            break;
        case 1:
            length = std::snprintf(line, sizeof line, lineTemplates[1], time, int(n % 500));
            break;
        case 5:
            length = std::snprintf(line, sizeof line, lineTemplates[5], time, 900 + jitter);
            break;
        case 2:
            length = std::snprintf(line, sizeof line, lineTemplates[2], time, derived.constData(),
                                   int(n % 500));
            break;
        case 4:
            length = std::snprintf(line, sizeof line, lineTemplates[4], time, temporary.constData(),
                                   run == 0 ? "Xa81Qz" : "Qq02Lm");
            break;
        case 6:
            length = std::snprintf(line, sizeof line, lineTemplates[6], time,
                                   run == 0 ? "dec2ee5c1f" : "a18df97ca5");
            break;
        case 7:
            length = std::snprintf(line, sizeof line, lineTemplates[7], time, key.constData());
            break;
        default:
            length =
                std::snprintf(line, sizeof line, lineTemplates[n % lineTemplates.size()], time);
        }
        answer.append(line, length);
        if (run == 1 && answer.size() >= partAt && answer.size() - length < partAt)
            answer += " error: no profile for team";
        answer += "\\n";
    }
    answer += '"';
    return answer;
}

struct Run {
    double seconds = 0;
    qint64 peakGrowth = 0;
    qint64 logBytes = 0;
    std::optional<LogParting> parting;
};

// The client: both answers decoded into logs a piece of each in turn, then
// compared on a thread of its own.
Run clientCompares(const QByteArray& left, const QByteArray& right)
{
    malloc_trim(0);
    const qint64 before = processStatusBytes("VmRSS");
    const bool peakReset = resetPeakResident();
    QElapsedTimer timer;
    timer.start();
    BuildLog logs[2];
    FullLogDecoder decoders[2];
    const QByteArray* answers[2] = {&left, &right};
    for (qsizetype at = 0; at < std::max(left.size(), right.size()); at += pieceBytes) {
        for (int side = 0; side < 2; ++side) {
            if (at >= answers[side]->size())
                continue;
            const QByteArrayView piece =
                QByteArrayView(*answers[side])
                    .sliced(at, std::min(pieceBytes, answers[side]->size() - at));
            char* out = logs[side].appendSpace(piece.size() + FullLogDecoder::extraOutputBytes);
            logs[side].commitAppended(decoders[side].decode(piece, out));
        }
    }
    for (int side = 0; side < 2; ++side) {
        char* out = logs[side].appendSpace(1);
        logs[side].commitAppended(decoders[side].finish(out));
    }
    std::function<std::optional<LogParting>()> work = [leftPieces = logs[0].sharedPieces(0),
                                                       rightPieces = logs[1].sharedPieces(0)] {
        const auto views = [](const QList<BuildLog::SharedPiece>& pieces) {
            QList<QByteArrayView> bytes;
            for (const BuildLog::SharedPiece& piece : pieces)
                bytes.append(piece.bytes);
            return bytes;
        };
        return LogComparison::compare(views(leftPieces), views(rightPieces),
                                      {"0h3kq9zt2mwa", "p8c2ravv0x1n"});
    };
    Run run;
    run.parting = QCoro::waitFor(runInBackground<std::optional<LogParting>>(std::move(work)));
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 peak = peakReset ? processStatusBytes("VmHWM") : processStatusBytes("VmRSS");
    run.peakGrowth = peak - before;
    run.logBytes = logs[0].size() + logs[1].size();
    return run;
}

// cmp over the same two logs as files, byte for byte; its time, or a
// negative one when it could not run.
double cmpReads(const BuildLog& left, const BuildLog& right)
{
    QTemporaryDir folder;
    const QString paths[2] = {folder.filePath(QStringLiteral("left.log")),
                              folder.filePath(QStringLiteral("right.log"))};
    const BuildLog* logs[2] = {&left, &right};
    for (int side = 0; side < 2; ++side) {
        QFile file(paths[side]);
        if (!file.open(QIODevice::WriteOnly))
            return -1;
        for (const QByteArrayView piece : logs[side]->pieces())
            file.write(piece.data(), piece.size());
    }
    QProcess cmp;
    QElapsedTimer timer;
    timer.start();
    cmp.start(QStringLiteral("cmp"), {QStringLiteral("-s"), paths[0], paths[1]});
    if (!cmp.waitForFinished(-1) || cmp.exitStatus() != QProcess::NormalExit)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption bytesOption(QStringLiteral("bytes"),
                                         QStringLiteral("size of each log"), QStringLiteral("N"),
                                         QStringLiteral("100000000"));
    parser.addOption(bytesOption);
    parser.process(app);
    const qsizetype bytes = parser.value(bytesOption).toLongLong();
    const qsizetype partAt = bytes * 6 / 10;

    say(QStringLiteral("two runs of a build, %1 MB of log each, parting at 60 %")
            .arg(fixed(megabytes(bytes), 0)));
    const QByteArray left = answerOf(bytes, 0, partAt);
    const QByteArray right = answerOf(bytes, 1, partAt);

    const Run run = clientCompares(left, right);
    if (!run.parting) {
        say(QStringLiteral("the client found no difference"));
        return 1;
    }
    say(QStringLiteral("client: %1 s, peak memory +%2 MB for %3 MB of logs, parting at line %4")
            .arg(fixed(run.seconds, 2), fixed(megabytes(run.peakGrowth), 1),
                 fixed(megabytes(run.logBytes), 1), QString::number(run.parting->line + 1)));
    say(QStringLiteral("  left:  ") +
        run.parting->left.value(run.parting->line - run.parting->firstShownLine));
    say(QStringLiteral("  right: ") +
        run.parting->right.value(run.parting->line - run.parting->firstShownLine));

    BuildLog plain[2];
    for (int side = 0; side < 2; ++side) {
        const QByteArray& answer = side == 0 ? left : right;
        FullLogDecoder decoder;
        char* out = plain[side].appendSpace(answer.size() + FullLogDecoder::extraOutputBytes);
        plain[side].commitAppended(decoder.decode(answer, out));
    }
    const double cmpSeconds = cmpReads(plain[0], plain[1]);
    if (cmpSeconds >= 0)
        say(QStringLiteral("cmp, byte for byte: %1 s").arg(fixed(cmpSeconds, 2)));
    else
        say(QStringLiteral("cmp did not run"));

    const double memoryRatio = run.logBytes > 0 ? double(run.peakGrowth) / double(run.logBytes) : 0;
    say(QStringLiteral("compare time %1 s memory ratio %2")
            .arg(fixed(run.seconds, 2), fixed(memoryRatio, 2)));
    return 0;
}
