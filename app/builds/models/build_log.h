#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <cstdlib>
#include <memory>

// The text of a build log, kept once as UTF-8 with the start of every line, so
// that a view can draw any line without laying out the whole log. Lines end at
// line feeds; the last line may be unfinished. Tells its views what changed.
// The text grows in a block that the allocator can enlarge in place (a log of
// hundreds of MB is not copied again at each step, which would stall the
// window), by half its size at a time, so that it never holds much more than
// it needs.
class BuildLog : public QObject {
    Q_OBJECT
public:
    explicit BuildLog(QObject* parent = nullptr);

    void append(QStringView text);
    // Appends the data of a "log" event (UTF-8): a quoted, escaped string,
    // with white space around it. Data too short to hold the quotes adds
    // nothing.
    void appendChunk(QByteArrayView eventData);
    void replace(QStringView text);
    // Room for `size` more bytes after the text, for a reader that writes
    // straight into the log; commitAppended() then takes in what it wrote.
    char* appendSpace(qsizetype size);
    void commitAppended(qsizetype written);
    void clear();

    QString text() const { return QString::fromUtf8(bytes()); }
    QByteArrayView bytes() const { return {bytes_.get(), size_}; }

    qsizetype lineCount() const { return lineStarts_.size(); }
    QString line(qsizetype index) const;
    // The line that holds the byte at `offset`.
    qsizetype lineAt(qsizetype offset) const;
    qsizetype lineStart(qsizetype index) const { return lineStarts_[index]; }
    // Bytes of the longest line, to size a horizontal scroll range.
    qsizetype longestLineBytes() const { return longestLine_; }
    // What the log holds for its text and its line index, used or not.
    qsizetype heldBytes() const { return capacity_ + lineStarts_.capacity() * qsizetype(sizeof(qsizetype)); }

signals:
    void appended();
    void replaced();

private:
    struct FreeBlock {
        void operator()(char* block) const { std::free(block); }
    };

    void reset();
    void reserve(qsizetype size);
    void appendBytes(QByteArrayView bytes);
    void indexFrom(qsizetype from);
    qsizetype lineEndOf(qsizetype index) const;

    std::unique_ptr<char, FreeBlock> bytes_;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
    QList<qsizetype> lineStarts_;
    qsizetype longestLine_ = 0;
};
