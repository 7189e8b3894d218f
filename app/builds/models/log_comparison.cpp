/*
 * Finds where two logs part by cutting each one's pieces into lines, queueing them per side and
 * comparing the queues' fronts in pairs. Matched lines leave the queues and remain just as a short
 * context; the first mismatch, or one log ending before the other, fixes the parting, after which
 * lines are only taken as context below it. Callers feed a side with add() while wants() holds and
 * call finish() at its end, without which a shorter log cannot be told from a slow one. compare()
 * runs this loop over logs held in memory.
 */
#include "builds/models/log_comparison.h"

#include "builds/models/log_masker.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr std::uint64_t hashStart = 14695981039346656037ull;
constexpr std::uint64_t hashPrime = 1099511628211ull;

// The size of the slices LogComparison::compare feeds.
constexpr qsizetype sliceBytes = 64 * 1024;

// A log held in pieces, read slice by slice.
class PieceCursor {
public:
    explicit PieceCursor(const QList<QByteArrayView>& pieces)
        : pieces_(pieces)
    {
    }

    bool atEnd()
    {
        // Steps over used up and empty pieces. next() relies on this having just returned false,
        // as it reads the current piece without a check.
        while (piece_ < pieces_.size() && offset_ >= pieces_[piece_].size()) {
            ++piece_;
            offset_ = 0;
        }
        return piece_ >= pieces_.size();
    }

    QByteArrayView next()
    {
        const QByteArrayView piece = pieces_[piece_];
        const QByteArrayView slice =
            piece.sliced(offset_, std::min(sliceBytes, piece.size() - offset_));
        offset_ += slice.size();
        return slice;
    }

private:
    // A reference, so the list has to outlive the cursor.
    const QList<QByteArrayView>& pieces_;
    qsizetype piece_ = 0;
    qsizetype offset_ = 0;
};

} // namespace

LogComparison::LogComparison(std::vector<std::string> identifiers)
    : masker_(std::move(identifiers))
{
}

void LogComparison::add(Side side, QByteArrayView piece)
{
    // Input that is no longer needed is dropped here, so a caller may go on feeding a side without
    // harm.
    if (!wants(side))
        return;
    Stream& into = stream(side);
    while (!piece.isEmpty()) {
        // A line may span pieces: "ab\ncd" and then "e\n" give the lines "ab" and "cde".
        const qsizetype end = piece.indexOf('\n');
        if (end < 0) {
            appendToPartial(into, piece);
            break;
        }
        appendToPartial(into, piece.first(end));
        into.waiting.push_back(std::move(into.partial));
        // Moving leaves the text unspecified and the cut mark and hash as they were, so the next
        // line needs a fresh start.
        into.partial = Line{};
        piece = piece.sliced(end + 1);
    }
    compareWaiting();
}

void LogComparison::finish(Side side)
{
    Stream& ended = stream(side);
    if (ended.ended)
        return;
    // A last line without a line feed still counts, while a log that ends in a line feed gains no
    // empty line.
    if (!ended.partial.text.empty() || ended.partial.cut)
        ended.waiting.push_back(std::move(ended.partial));
    ended.partial = Line{};
    ended.ended = true;
    compareWaiting();
}

bool LogComparison::wants(Side side) const
{
    const Stream& from = side == Side::left ? left_ : right_;
    return !from.ended && (!parted_ || from.after < contextLines);
}

bool LogComparison::isDone() const
{
    if (!parted_)
        return left_.ended && right_.ended;
    const auto contextTaken = [](const Stream& stream) {
        return stream.after >= contextLines || (stream.ended && stream.waiting.empty());
    };
    return contextTaken(left_) && contextTaken(right_);
}

qsizetype LogComparison::waitingLines(Side side) const
{
    return qsizetype((side == Side::left ? left_ : right_).waiting.size());
}

void LogComparison::appendToPartial(Stream& stream, QByteArrayView bytes)
{
    Line& line = stream.partial;
    // Falls to 0 once the kept text is full. A line of 65636 bytes keeps 65536 and hashes the
    // other 100.
    const qsizetype room = maxComparedBytes - qsizetype(line.text.size());
    const qsizetype kept = std::min(room, bytes.size());
    line.text.append(bytes.data(), std::size_t(kept));
    if (kept == bytes.size())
        return;
    if (!line.cut) {
        line.cut = true;
        line.restHash = hashStart;
    }
    // Works byte by byte from the stored value, so the result does not depend on where the pieces
    // were cut.
    for (const char byte : bytes.sliced(kept))
        line.restHash = (line.restHash ^ std::uint8_t(byte)) * hashPrime;
}

void LogComparison::compareWaiting()
{
    // Runs until the logs part or a line has no counterpart yet; such a line stays queued for a
    // later call.
    while (!parted_) {
        const bool leftHas = !left_.waiting.empty();
        const bool rightHas = !right_.waiting.empty();
        if (leftHas && rightHas) {
            Line left = std::move(left_.waiting.front());
            Line right = std::move(right_.waiting.front());
            left_.waiting.pop_front();
            right_.waiting.pop_front();
            if (!matches(left, right)) {
                part(&left, &right);
                break;
            }
            // Both sides gain and lose context together, which keeps their two lists equally long.
            for (auto [stream, line] : {std::pair{&left_, &left}, std::pair{&right_, &right}}) {
                stream->before.push_back(std::move(line->text));
                if (qsizetype(stream->before.size()) > contextLines)
                    stream->before.pop_front();
            }
            ++compared_;
            continue;
        }
        // One log ended where the other goes on.
        if ((leftHas && right_.ended) || (rightHas && left_.ended)) {
            // With logs of 5 and 7 lines whose first 5 match, the parting is at index 5: the
            // shorter log passes null for it and the longer one its sixth line.
            Stream& longer = leftHas ? left_ : right_;
            const Line line = std::move(longer.waiting.front());
            longer.waiting.pop_front();
            part(leftHas ? &line : nullptr, leftHas ? nullptr : &line);
        }
        break;
    }
    if (!parted_)
        return;
    // Runs again on each call after the parting, since the lines below it may arrive in later
    // pieces.
    takeContext(left_, parting_->left);
    takeContext(right_, parting_->right);
}

bool LogComparison::matches(const Line& left, const Line& right)
{
    // Bytes beyond the kept text are compared by their hash alone and are never masked.
    if (left.cut != right.cut || left.restHash != right.restHash)
        return false;
    // Equal texts need no masking, which spares that work for lines that are the same in both
    // logs.
    if (left.text == right.text)
        return true;
    masker_.mask(left.text, maskedLeft_);
    masker_.mask(right.text, maskedRight_);
    return maskedLeft_ == maskedRight_;
}

void LogComparison::part(const Line* left, const Line* right)
{
    parted_ = true;
    LogParting parting;
    parting.line = compared_;
    // The left count serves for both logs, as their contexts are equally long. With 10 matched
    // lines and 3 kept, the first shown is index 7; a parting at index 0 has no context and shows
    // from 0.
    parting.firstShownLine = compared_ - qsizetype(left_.before.size());
    for (auto [stream, line, shownLines] :
         {std::tuple{&left_, left, &parting.left}, std::tuple{&right_, right, &parting.right}}) {
        for (const std::string& text : stream->before)
            shownLines->append(shown(text));
        stream->before.clear();
        if (line)
            shownLines->append(shown(line->text));
    }
    parting_ = std::move(parting);
}

void LogComparison::takeContext(Stream& stream, QStringList& shownLines)
{
    while (stream.after < contextLines && !stream.waiting.empty()) {
        shownLines.append(shown(stream.waiting.front().text));
        stream.waiting.pop_front();
        ++stream.after;
    }
    // Lines queued beyond the context are of no use any more, and dropping them frees their
    // memory.
    if (stream.after >= contextLines)
        stream.waiting.clear();
}

QString LogComparison::shown(const std::string& text)
{
    QString line = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // Logs with carriage return and line feed endings keep the carriage return in the text, as
    // lines are cut at the line feed.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    // The ellipsis comes on top of the limit: a line of 500 characters shows 400 and the ellipsis.
    if (line.size() > maxShownCharacters)
        line = line.first(maxShownCharacters) + QChar(0x2026);
    return line;
}

std::optional<LogParting> LogComparison::compare(const QList<QByteArrayView>& left,
                                                 const QList<QByteArrayView>& right,
                                                 std::vector<std::string> identifiers,
                                                 const std::atomic_bool* cancelled)
{
    LogComparison comparison(std::move(identifiers));
    PieceCursor leftCursor(left);
    PieceCursor rightCursor(right);
    while (!comparison.isDone()) {
        // Checked once per slice, so a cancelled run stops soon. It returns none, just as logs
        // that do not part do, so the caller has to consult its own flag to tell the two apart.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return std::nullopt;
        const bool leftWanted = comparison.wants(Side::left);
        const bool rightWanted = comparison.wants(Side::right);
        // An exhausted log must be finished before the other is fed further. The loop then starts
        // over, because finishing may have settled the comparison or changed what is wanted.
        if (leftWanted && leftCursor.atEnd()) {
            comparison.finish(Side::left);
            continue;
        }
        if (rightWanted && rightCursor.atEnd()) {
            comparison.finish(Side::right);
            continue;
        }
        // Feeding the side with fewer queued lines, the left one on a tie, keeps either log from
        // running far ahead and filling memory.
        if (leftWanted && (!rightWanted || comparison.waitingLines(Side::left) <=
                                               comparison.waitingLines(Side::right)))
            comparison.add(Side::left, leftCursor.next());
        else if (rightWanted)
            comparison.add(Side::right, rightCursor.next());
        else
            break;
    }
    return comparison.parting();
}
