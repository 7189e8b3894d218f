/*
 * Draws a log that can grow or be replaced while it is shown, laying out just the lines in view;
 * the vertical scroll bar counts lines, not pixels. Signals from the log merely start a short
 * timer, and applyFrame then does the work for whatever arrived meanwhile. The selection is kept
 * as line and column positions, the current search match as a byte offset and length, and
 * byteOffset and positionOf convert between the two. scrollingByFrame_ marks scrolling done by the
 * code, so that only the user's own scrolling decides whether the view follows the end of the log.
 */
#include "builds/views/log_text_view.h"

#include "builds/models/build_log.h"
#include "commons/controls/focus_mark.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// About 60 frames a second at most for text that streams in.
constexpr int frameMilliseconds = 16;
constexpr int fontPixelSize = 16;
constexpr qreal lineSpacing = 1.2;
constexpr int padding = 12;
constexpr QRgb matchColour = 0x66FFD54F;
constexpr QRgb currentMatchColour = 0xFFFF9800;

// Bytes outside A to Z, including those of multi-byte UTF-8 characters, pass unchanged. Folding
// thus never alters a length, and offsets found with it hold in the raw log.
char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

QByteArray foldedUtf8(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    std::transform(bytes.begin(), bytes.end(), bytes.begin(), foldAscii);
    return bytes;
}

// Folds only the first argument, the byte from the log. The second has to come from a query that
// is already folded, which is the order in which std::search and std::find_end pass them.
bool sameFolded(char a, char b)
{
    return foldAscii(a) == b;
}

} // namespace

// The log is held by reference and has to outlive the view.
LogTextView::LogTextView(BuildLog& log, QWidget* parent)
    : QAbstractScrollArea(parent)
    , log_(log)
{
    setObjectName(QStringLiteral("logTextView"));
    QFont font(TextStyles::monospaceFamily);
    font.setPixelSize(fontPixelSize);
    font.setStyleHint(QFont::Monospace);
    setFont(font);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Highlight, QColor::fromRgba(Colors::accent));
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);

    frame_.setSingleShot(true);
    frame_.setInterval(frameMilliseconds);
    connect(&frame_, &QTimer::timeout, this, &LogTextView::applyFrame);
    connect(&log_, &BuildLog::appended, this, &LogTextView::scheduleFrame);
    // A replacement is only noted here, and applyFrame drops the old positions. Several signals
    // within one frame cost one reset.
    connect(&log_, &BuildLog::replaced, this, [this] {
        replacedSinceFrame_ = true;
        scheduleFrame();
    });
    // Scrolling to the bottom turns following on, and scrolling away turns it off. Without the
    // flag, the scrolling in applyFrame or showLines would be taken for the user's.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!scrollingByFrame_)
            setFollowing(value >= verticalScrollBar()->maximum());
    });
    updateScrollRanges();
}

LogTextView::~LogTextView() = default;

qreal LogTextView::lineHeight() const
{
    return std::ceil(QFontMetricsF(font()).height() * lineSpacing);
}

// Counts whole lines only: a viewport 480 high with lines of 23 gives 468 / 23, so 20. The minimum
// of 1 keeps the page step and the ranges usable in a tiny view.
int LogTextView::visibleLineCount() const
{
    return std::max(1, int((viewport()->height() - padding) / lineHeight()));
}

int LogTextView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

QString LogTextView::visibleText() const
{
    const qsizetype first = firstVisibleLine();
    const qsizetype end = std::min<qsizetype>(log_.lineCount(), first + visibleLineCount());
    QStringList lines;
    for (qsizetype line = first; line < end; ++line)
        lines << log_.line(line);
    return lines.join(QLatin1Char('\n'));
}

// A running timer is left alone. Restarting it on each append would let a steady stream put off
// the drawing for as long as it lasts.
void LogTextView::scheduleFrame()
{
    if (!frame_.isActive())
        frame_.start();
}

// New text since the last frame: only the scroll ranges change, and the lines
// on screen are drawn again.
void LogTextView::applyFrame()
{
    // Comes first, because the selection, the match and the announced count still refer to the old
    // text.
    if (replacedSinceFrame_)
        resetAfterReplace();
    updateScrollRanges();
    // Needs the new maximum from updateScrollRanges. The announcement follows after the scrolling,
    // since it works out its position from the lines then on screen.
    if (following_) {
        scrollingByFrame_ = true;
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        scrollingByFrame_ = false;
    }
    announceNewLines();
    viewport()->update();
}

// The complete lines that arrived since the last frame, as inserted text at the
// end of the lines on screen; when more arrived than the screen holds, only
// the last of them.
void LogTextView::announceNewLines()
{
    // The last line may still grow, so it isn't counted: of 10 lines, 9 are complete.
    const qsizetype complete = std::max<qsizetype>(0, log_.lineCount() - 1);
    // While nothing is announced the count isn't moved forward, only lowered if the log has become
    // shorter.
    if (!announcing_ || !QAccessible::isActive() || complete <= announcedLines_) {
        announcedLines_ = std::min(announcedLines_, complete);
        return;
    }
    QStringList lines;
    // With 100 lines announced, 150 complete and 20 visible, this starts at 130 and skips the 30
    // before it.
    for (qsizetype line = std::max<qsizetype>(announcedLines_, complete - visibleLineCount());
         line < complete; ++line)
        lines << log_.line(line);
    announcedLines_ = complete;
    const QString inserted = lines.join(QLatin1Char('\n'));
    // Places the insertion at the end of the visible text: 500 characters on screen and 120
    // inserted give 380.
    const int position = std::max(0, int(visibleText().size() - inserted.size()));
    QAccessibleTextInsertEvent event(this, position, inserted);
    QAccessible::updateAccessibility(&event);
}

// Counts the new text as already announced, so that a replacement isn't read out in full. query_
// is kept, and its hits are highlighted in the new text as well.
void LogTextView::resetAfterReplace()
{
    announcedLines_ = std::max<qsizetype>(0, log_.lineCount() - 1);
    replacedSinceFrame_ = false;
    anchor_.reset();
    cursor_ = {};
    match_.reset();
}

// Setting a range can move the value and emit valueChanged, so the flag is up meanwhile. Its
// earlier value is put back, which keeps the call usable inside another guarded stretch. For 100
// lines with 20 visible the range is 0 to 80, so the last value puts the final line at the bottom.
void LogTextView::updateScrollRanges()
{
    const auto lines = int(std::min<qsizetype>(log_.lineCount(), std::numeric_limits<int>::max()));
    QScrollBar* vertical = verticalScrollBar();
    const bool wasScrollingByFrame = scrollingByFrame_;
    scrollingByFrame_ = true;
    vertical->setRange(0, std::max(0, lines - visibleLineCount()));
    vertical->setPageStep(visibleLineCount());
    scrollingByFrame_ = wasScrollingByFrame;

    const qreal charWidth = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'));
    // An estimate from the longest line's byte count, which spares laying out the lines: 200 bytes
    // at 10 pixels plus the padding make 2024, and a viewport of 880 leaves a range of 1144.
    const auto contentWidth = qint64(log_.longestLineBytes() * charWidth) + 2 * padding;
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, int(std::clamp<qint64>(contentWidth - viewport()->width(), 0,
                                                   std::numeric_limits<int>::max())));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(int(charWidth * 4));
}

// Emits only on a real change. Leaving the end also stops the announcements, and coming back by
// scrolling doesn't resume them; follow does.
void LogTextView::setFollowing(bool following)
{
    if (following_ == following)
        return;
    following_ = following;
    if (!following_)
        announcing_ = false;
    emit followingChanged(following_);
}

// Sets the announced count to the present end before drawing, so that only lines completed from
// now on are read out.
void LogTextView::follow()
{
    setFollowing(true);
    announcing_ = true;
    announcedLines_ = std::max<qsizetype>(0, log_.lineCount() - 1);
    applyFrame();
}

// Another height changes the number of visible lines and with it the maximum, so a following view
// has to be scrolled to the end again.
void LogTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    applyFrame();
}

// paintEvent reads the scroll bars itself, so a repaint is enough and the two distances aren't
// needed.
void LogTextView::scrollContentsBy(int, int)
{
    viewport()->update();
}

// Painting, hit testing and revealMatch share this layout, so that a click lands on the character
// drawn there. The formats are added as search hits, current match, selection, and the later ones
// win where they overlap.
void LogTextView::layoutLine(QTextLayout& layout, qsizetype line) const
{
    QString text = log_.line(line);
    // The carriage return of a CRLF line end isn't drawn.
    if (text.endsWith(u'\r'))
        text.chop(1);
    layout.setText(text);
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')) * 8);
    layout.setTextOption(option);

    QList<QTextLayout::FormatRange> formats;
    if (!query_.isEmpty()) {
        // Continues after the whole hit, so highlights don't overlap: "aa" in "aaaa" is marked at
        // 0 and 2.
        for (qsizetype at = text.indexOf(query_, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(query_, at + query_.size(), Qt::CaseInsensitive)) {
            QTextCharFormat format;
            format.setBackground(QColor::fromRgba(matchColour));
            formats.append({int(at), int(query_.size()), format});
        }
    }
    if (match_ && log_.lineAt(match_->first) == line) {
        const Position start = positionOf(match_->first);
        const Position end = positionOf(match_->first + match_->second);
        QTextCharFormat format;
        format.setBackground(QColor::fromRgba(currentMatchColour));
        format.setForeground(Qt::black);
        formats.append({int(start.column), int(end.column - start.column), format});
    }
    if (anchor_ && *anchor_ != cursor_) {
        const Position from = std::min(*anchor_, cursor_);
        const Position to = std::max(*anchor_, cursor_);
        if (line >= from.line && line <= to.line) {
            // On the first and last line the selection starts and ends at its column, and the
            // lines between are taken whole. The extra 1 stands for the line break.
            const qsizetype start = line == from.line ? from.column : 0;
            const qsizetype end = line == to.line ? to.column : text.size() + 1;
            QTextCharFormat format;
            format.setBackground(palette().color(QPalette::Highlight));
            format.setForeground(Qt::white);
            formats.append({int(start), int(end - start), format});
        }
    }
    layout.setFormats(formats);
    layout.beginLayout();
    // One line is enough, since wrapping is off.
    QTextLine textLine = layout.createLine();
    if (textLine.isValid())
        textLine.setLeadingIncluded(false);
    layout.endLayout();
}

void LogTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const qreal height = lineHeight();
    const qreal x = padding - horizontalScrollBar()->value();
    const qsizetype first = firstVisibleLine();
    // One more than fits whole, so that a line cut off by the lower edge is drawn too.
    const qsizetype last = std::min<qsizetype>(log_.lineCount(), first + visibleLineCount() + 1);
    for (qsizetype line = first; line < last; ++line) {
        QTextLayout layout;
        layoutLine(layout, line);
        const qreal y = padding / 2.0 + (line - first) * height;
        const qreal baselineShift = (height - QFontMetricsF(font()).height()) / 2;
        layout.draw(&painter, QPointF(x, y + baselineShift));
    }
    if (FocusMark::shown(*this))
        FocusMark::paintRounded(painter, viewport()->rect(), 8);
}

LogTextView::Position LogTextView::positionAt(const QPoint& point) const
{
    const qsizetype line = std::clamp<qsizetype>(
        firstVisibleLine() + qsizetype(std::floor((point.y() - padding / 2.0) / lineHeight())), 0,
        log_.lineCount() - 1);
    QTextLayout layout;
    layoutLine(layout, line);
    const qreal x = point.x() - padding + horizontalScrollBar()->value();
    const QTextLine textLine = layout.lineAt(0);
    const qsizetype column = textLine.isValid() ? textLine.xToCursor(std::max<qreal>(0, x)) : 0;
    return {line, column};
}

// Columns count UTF-16 units and the log counts bytes, so the text before the column is encoded
// again to measure it: column 2 in "é=1" lies 3 bytes into the line.
qsizetype LogTextView::byteOffset(Position position) const
{
    return log_.lineStart(position.line) +
           log_.line(position.line).left(position.column).toUtf8().size();
}

// The reverse of byteOffset: decodes the bytes from the line's start to the offset and counts the
// resulting units.
LogTextView::Position LogTextView::positionOf(qsizetype offset) const
{
    const qsizetype line = log_.lineAt(offset);
    const QByteArray prefix = log_.slice(log_.lineStart(line), offset - log_.lineStart(line));
    return {line, QString::fromUtf8(prefix).size()};
}

// Cuts the selection from the raw log, so line breaks inside it are kept as they are.
QString LogTextView::selectedText() const
{
    if (!anchor_ || *anchor_ == cursor_)
        return {};
    const qsizetype from = byteOffset(std::min(*anchor_, cursor_));
    const Position end = std::max(*anchor_, cursor_);
    const qsizetype lineLength = log_.line(end.line).size();
    // A column beyond the line's length means that the line break is selected too, hence one byte
    // more. The limit covers a last line that has no break.
    const qsizetype to =
        end.column > lineLength
            ? std::min<qsizetype>(log_.size(), byteOffset({end.line, lineLength}) + 1)
            : byteOffset(end);
    return QString::fromUtf8(log_.slice(from, to - from));
}

void LogTextView::selectAll()
{
    anchor_ = Position{0, 0};
    const qsizetype last = log_.lineCount() - 1;
    cursor_ = {last, log_.line(last).size()};
    viewport()->update();
}

void LogTextView::showLines(qsizetype first, qsizetype count, int linesAbove)
{
    // Brings a waiting frame forward. A replacement still pending would otherwise clear the new
    // selection afterwards, and the old scroll range could cut the target short.
    applyFrame();
    const qsizetype lines = log_.lineCount();
    if (lines == 0)
        return;
    first = std::clamp<qsizetype>(first, 0, lines - 1);
    // A count below 1 is treated as 1, and the end stays within the log: first 10 and count 3 give
    // 12.
    const qsizetype last =
        std::clamp<qsizetype>(first + std::max<qsizetype>(count, 1) - 1, first, lines - 1);
    anchor_ = Position{first, 0};
    cursor_ = {last, log_.line(last).size()};
    // Otherwise the next frame would scroll back to the end. The flag below keeps a target at the
    // very bottom from turning following on again.
    setFollowing(false);
    scrollingByFrame_ = true;
    verticalScrollBar()->setValue(int(std::max<qsizetype>(0, first - linesAbove)));
    horizontalScrollBar()->setValue(0);
    scrollingByFrame_ = false;
    viewport()->update();
}

void LogTextView::copy() const
{
    const QString text = selectedText();
    // Without a selection the clipboard keeps what it has.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void LogTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    cursor_ = positionAt(event->position().toPoint());
    // Shift extends the selection from the existing anchor; a plain click puts both ends together,
    // which selects nothing.
    if (!(event->modifiers() & Qt::ShiftModifier) || !anchor_)
        anchor_ = cursor_;
    viewport()->update();
}

void LogTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // Beyond the upper or lower edge, each move event scrolls one line. The position is taken
    // after that, so the selection includes the line just brought into view.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    cursor_ = positionAt(point);
    viewport()->update();
}

void LogTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const Position at = positionAt(event->position().toPoint());
    const QString text = log_.line(at.line);
    auto isWordCharacter = [&text](qsizetype i) {
        return text[i].isLetterOrNumber() || text[i] == u'_';
    };
    // Grows in both directions from the clicked column: column 3 in "build_id=42" selects 0 to 8.
    // With no word character on either side the selection is empty.
    qsizetype start = std::min(at.column, text.size());
    qsizetype end = start;
    while (start > 0 && isWordCharacter(start - 1))
        --start;
    while (end < text.size() && isWordCharacter(end))
        ++end;
    anchor_ = Position{at.line, start};
    cursor_ = {at.line, end};
    viewport()->update();
}

void LogTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->key() == Qt::Key_End && event->modifiers() & Qt::ControlModifier) {
        // Goes to the end and stays there as the log grows, which merely moving the scroll bar
        // wouldn't start with announcements.
        follow();
    } else if (event->key() == Qt::Key_Home && event->modifiers() & Qt::ControlModifier) {
        verticalScrollBar()->setValue(0);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void LogTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction =
        menu.addAction(L10n().buildDetailLogsCopy(), QKeySequence::Copy, this, &LogTextView::copy);
    copyAction->setEnabled(anchor_ && *anchor_ != cursor_);
    menu.addAction(L10n().buildDetailLogsSelectAll(), QKeySequence::SelectAll, this,
                   &LogTextView::selectAll);
    menu.exec(event->globalPos());
}

// Keeps the query twice: as typed for the highlights, and as folded bytes for the search. The
// search starts at the first visible line, and an empty query clears the match and returns false.
bool LogTextView::find(const QString& query)
{
    query_ = query;
    foldedQuery_ = foldedUtf8(query);
    match_.reset();
    viewport()->update();
    if (query.isEmpty())
        return false;
    return searchFrom(log_.lineStart(firstVisibleLine()), true);
}

bool LogTextView::findNext()
{
    if (query_.isEmpty())
        return false;
    // One byte past the match's start and not past its end, so that overlapping matches are found
    // too.
    return searchFrom(match_ ? match_->first + 1 : log_.lineStart(firstVisibleLine()), true);
}

bool LogTextView::findPrevious()
{
    if (query_.isEmpty())
        return false;
    // For a match at 0 this passes -1, where findBackward finds nothing, and the search wraps to
    // the end.
    return searchFrom(match_ ? match_->first - 1 : log_.lineStart(firstVisibleLine()), false);
}

// Searches the raw text, folding ASCII letters; wraps around at either end.
// The text is read in windows of a block's size that overlap by the query's
// length less one, so that a match across two blocks is found too.
bool LogTextView::searchFrom(qsizetype offset, bool forward)
{
    const qsizetype size = log_.size();
    const qsizetype length = foldedQuery_.size();
    constexpr qsizetype window = BuildLog::blockBytes;
    // The first match that starts at `from` or later.
    auto findForward = [&](qsizetype from) -> qsizetype {
        for (from = std::clamp<qsizetype>(from, 0, size); from < size; from += window) {
            // The extra length - 1 bytes complete a match that starts on the window's last byte:
            // with a length of 5, 4 more are read.
            const QByteArray text = log_.slice(from, window + length - 1);
            const auto found = std::search(text.begin(), text.end(), foldedQuery_.begin(),
                                           foldedQuery_.end(), sameFolded);
            if (found != text.end())
                return from + (found - text.begin());
        }
        return -1;
    };
    // The last match that starts at `before` or earlier.
    auto findBackward = [&](qsizetype before) -> qsizetype {
        // end is where the latest allowed match stops: before 100 and length 5 give 105. Once
        // fewer bytes than the query remain, no match can fit.
        for (qsizetype end = std::clamp<qsizetype>(before + length, 0, size); end >= length;) {
            const qsizetype start = std::max<qsizetype>(0, end - window - length + 1);
            const QByteArray text = log_.slice(start, end - start);
            const auto found = std::find_end(text.begin(), text.end(), foldedQuery_.begin(),
                                             foldedQuery_.end(), sameFolded);
            if (found != text.end())
                return start + (found - text.begin());
            if (start == 0)
                break;
            // Overlaps the window just read by length - 1 bytes: with start 1000 and length 5 the
            // next one ends at 1004, which takes in a match starting at 999.
            end = start + length - 1;
        }
        return -1;
    };
    qsizetype at = forward ? findForward(offset) : findBackward(offset);
    // The second pass covers the whole text, so a sole match is found again and the result is
    // still true.
    if (at < 0)
        at = forward ? findForward(0) : findBackward(size);
    if (at < 0) {
        match_.reset();
        viewport()->update();
        return false;
    }
    match_ = {at, length};
    revealMatch();
    return true;
}

void LogTextView::revealMatch()
{
    const Position start = positionOf(match_->first);
    const int first = firstVisibleLine();
    if (start.line < first || start.line >= first + visibleLineCount()) {
        setFollowing(false);
        scrollingByFrame_ = true;
        verticalScrollBar()->setValue(int(start.line) - visibleLineCount() / 2);
        scrollingByFrame_ = false;
    }
    QTextLayout layout;
    layoutLine(layout, start.line);
    const qreal x = layout.lineAt(0).isValid() ? layout.lineAt(0).cursorToX(int(start.column)) : 0;
    QScrollBar* horizontal = horizontalScrollBar();
    // Scrolls sideways only when the start of the match is out of view, and then puts it about a
    // third of the way in, so that text before it can be read: x 2000 at a width of 880 gives
    // 1707.
    if (x < horizontal->value() || x > horizontal->value() + viewport()->width() - 2 * padding)
        horizontal->setValue(int(x) - viewport()->width() / 3);
    viewport()->update();
}
