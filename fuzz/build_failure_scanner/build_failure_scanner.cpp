// A build log, read line by line by the recogniser of build failures. Whatever
// the log holds, every failure lies within the log, in log order, with a
// message no longer than the cap; the counts cover what is kept, a first cause
// stands exactly when an error was found, and line ends of CR and LF read as
// line feeds do.

#include "builds/models/build_failure_scanner.h"
#include "fuzz_check.h"

#include <QList>

namespace {

BuildFailureScanner scanned(const QList<QByteArray>& lines)
{
    BuildFailureScanner scanner;
    for (qsizetype index = 0; index < lines.size(); ++index)
        scanner.addLine(lines[index], index);
    scanner.finish();
    return scanner;
}

bool same(const BuildFailure& a, const BuildFailure& b)
{
    return a.severity == b.severity && a.kind == b.kind && a.consequence == b.consequence &&
           a.message == b.message && a.path == b.path && a.line == b.line && a.column == b.column &&
           a.logLine == b.logLine && a.lineCount == b.lineCount;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    const QList<QByteArray> lines = input.split('\n');
    const BuildFailureScanner scanner = scanned(lines);

    qsizetype errors = 0;
    qsizetype warnings = 0;
    qsizetype previous = 0;
    for (const BuildFailure& failure : scanner.failures()) {
        fuzzCheck(failure.logLine >= previous, "failures come in log order");
        fuzzCheck(failure.lineCount >= 1 && failure.logLine + failure.lineCount <= lines.size(),
                  "a failure lies within the log");
        fuzzCheck(failure.message.size() <= BuildFailureScanner::maxMessageLength + 1,
                  "a message is cut to its cap");
        fuzzCheck(failure.line >= 0 && failure.column >= 0, "places are not negative");
        previous = failure.logLine;
        (failure.severity == BuildFailure::Severity::warning ? warnings : errors) += 1;
    }
    if (scanner.failures().size() < BuildFailureScanner::maxKept) {
        fuzzCheck(scanner.warningCount() == warnings, "every warning is kept and counted once");
        fuzzCheck(scanner.errorCount() <= errors, "the errors counted are kept");
    }
    fuzzCheck(scanner.firstCause().has_value() == (errors > 0),
              "a first cause stands exactly when an error was found");

    QList<QByteArray> withReturns = lines;
    for (QByteArray& line : withReturns)
        line += '\r';
    const BuildFailureScanner windows = scanned(withReturns);
    fuzzCheck(windows.failures().size() == scanner.failures().size() &&
                  std::equal(windows.failures().cbegin(), windows.failures().cend(),
                             scanner.failures().cbegin(), same),
              "CR and LF read as LF");
    return 0;
}
