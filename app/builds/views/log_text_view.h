#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>
#include <optional>

class BuildLog;
class QTextLayout;

// A read-only view of a build log in the manner of a log viewer: it draws only
// the lines on screen, takes in new text at most once per frame, follows the
// end while it is at the end and stays put once the user scrolls up. Text can
// be selected with the mouse or keyboard and copied; a query's matches are
// highlighted and can be stepped through. Screen readers read the lines on
// screen; once the user asks to follow the end (Follow, Ctrl+End), the lines
// that arrive are announced until the view stops following.
class LogTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogTextView(BuildLog& log, QWidget* parent = nullptr);
    ~LogTextView() override;

    bool isFollowing() const { return following_; }
    void follow();

    QString selectedText() const;
    void selectAll();
    // Selects `count` whole lines from `first` and scrolls them into view with
    // `linesAbove` lines of the log above them; the view stops following.
    void showLines(qsizetype first, qsizetype count, int linesAbove);
    void copy() const;

    // Sets the text to find (case-insensitive) and moves to its next match
    // from the top of the view; false when there is none.
    bool find(const QString& query);
    bool findNext();
    bool findPrevious();
    // The current match as byte offset and length in the log, if any.
    std::optional<std::pair<qsizetype, qsizetype>> currentMatch() const { return match_; }
    int firstVisibleLine() const;
    int visibleLineCount() const;
    // The lines on screen, joined by line breaks.
    QString visibleText() const;
    bool isAnnouncingNewLines() const { return announcing_; }

signals:
    void followingChanged(bool following);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A place in the log: a line and a UTF-16 column in it.
    struct Position {
        qsizetype line = 0;
        qsizetype column = 0;
        auto operator<=>(const Position&) const = default;
    };

    void scheduleFrame();
    void applyFrame();
    void resetAfterReplace();
    void updateScrollRanges();
    void announceNewLines();
    void setFollowing(bool following);
    void layoutLine(QTextLayout& layout, qsizetype line) const;
    Position positionAt(const QPoint& point) const;
    qsizetype byteOffset(Position position) const;
    Position positionOf(qsizetype offset) const;
    bool searchFrom(qsizetype offset, bool forward);
    void revealMatch();
    qreal lineHeight() const;

    BuildLog& log_;
    QTimer frame_;
    bool replacedSinceFrame_ = false;
    bool following_ = true;
    bool announcing_ = false;
    qsizetype announcedLines_ = 0;
    bool scrollingByFrame_ = false;
    std::optional<Position> anchor_;
    Position cursor_;
    QString query_;
    QByteArray foldedQuery_;
    std::optional<std::pair<qsizetype, qsizetype>> match_;
};
