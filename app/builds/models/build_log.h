#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

// The text of a build log, kept once as UTF-8 with the start of every line, so
// that a view can draw any line without laying out the whole log. Lines end at
// line feeds; the last line may be unfinished. Tells its views what changed.
class BuildLog : public QObject {
    Q_OBJECT
public:
    explicit BuildLog(QObject* parent = nullptr);

    void append(QStringView text);
    // Appends the data of a "log" event: a quoted, escaped string, with white
    // space around it. Data too short to hold the quotes adds nothing.
    void appendChunk(QStringView eventData);
    void replace(QStringView text);
    void clear();

    QString text() const { return QString::fromUtf8(bytes_); }
    const QByteArray& bytes() const { return bytes_; }

    qsizetype lineCount() const { return lineStarts_.size(); }
    QString line(qsizetype index) const;
    // The line that holds the byte at `offset`.
    qsizetype lineAt(qsizetype offset) const;
    qsizetype lineStart(qsizetype index) const { return lineStarts_[index]; }
    // Bytes of the longest line, to size a horizontal scroll range.
    qsizetype longestLineBytes() const { return longestLine_; }

signals:
    void appended();
    void replaced();

private:
    void reset();
    void indexFrom(qsizetype from);
    qsizetype lineEndOf(qsizetype index) const;

    QByteArray bytes_;
    QList<qsizetype> lineStarts_;
    qsizetype longestLine_ = 0;
};
