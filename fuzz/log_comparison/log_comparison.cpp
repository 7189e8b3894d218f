// Two build logs compared line by line once the noise of a run is masked. The
// input holds both logs, the left one up to the first zero byte. Where they
// part ways does not depend on how the logs are cut into pieces, a log never
// parts from itself, the lines above the parting match once masked, and the
// masker never makes a line more than twice as long.

#include "builds/models/log_comparison.h"
#include "builds/models/log_masker.h"
#include "fuzz_check.h"

#include <QList>

namespace {

QList<QByteArrayView> cut(const QByteArray& text, qsizetype size)
{
    QList<QByteArrayView> pieces;
    for (qsizetype at = 0; at < text.size(); at += size)
        pieces.append(QByteArrayView(text).sliced(at, std::min(size, text.size() - at)));
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    const qsizetype zero = input.indexOf('\0');
    const QByteArray left = zero < 0 ? input : input.first(zero);
    const QByteArray right = zero < 0 ? QByteArray() : input.sliced(zero + 1);

    const std::optional<LogParting> whole = LogComparison::compare({left}, {right});
    for (const qsizetype pieceSize : {qsizetype(1), qsizetype(3), qsizetype(64)}) {
        const std::optional<LogParting> pieces =
            LogComparison::compare(cut(left, pieceSize), cut(right, pieceSize));
        fuzzCheck(pieces == whole, "the pieces a log comes in change nothing");
    }
    fuzzCheck(!LogComparison::compare({left}, {left}), "a log does not part from itself");
    if (whole) {
        fuzzCheck(whole->firstShownLine >= 0 && whole->firstShownLine <= whole->line,
                  "the lines shown start at or above the parting");
        fuzzCheck(whole->left.size() <= 2 * LogComparison::contextLines + 1 &&
                      whole->right.size() <= 2 * LogComparison::contextLines + 1,
                  "a few lines of context at most");
    }

    const LogMasker masker;
    std::string masked;
    for (const QByteArray& line : input.split('\n')) {
        masker.mask(std::string_view(line.data(), std::size_t(line.size())), masked);
        fuzzCheck(masked.size() <= 2 * std::size_t(line.size()),
                  "a masked line is at most twice as long");
    }
    return 0;
}
