#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

// The text of a build log, kept once as UTF-8 with the start of every line, so
// that a view can draw any line without laying out the whole log. Lines end at
// line feeds; the last line may be unfinished. Tells its views what changed.
// The text is held in blocks of a fixed size that are never moved or copied as
// the log grows, so that a log of hundreds of MB costs the window no more per
// step than a small one; each block indexes the lines that start in it with
// 4-byte offsets.
class BuildLog : public QObject {
    Q_OBJECT
public:
    // The size of a block; a single write that needs more room gets a block of
    // its own size.
    static constexpr qsizetype blockBytes = 1024 * 1024;

    explicit BuildLog(QObject* parent = nullptr);

    void append(QStringView text);
    // Appends the data of a "log" event (UTF-8): a quoted, escaped string,
    // with white space around it. Data too short to hold the quotes adds
    // nothing.
    void appendChunk(QByteArrayView eventData);
    void replace(QStringView text);
    // Room for `size` more bytes after the text, in one piece, for a reader
    // that writes straight into the log; commitAppended() then takes in what
    // it wrote. Asking for far less than a block wastes little of the block.
    char* appendSpace(qsizetype size);
    void commitAppended(qsizetype written);
    void clear();

    QString text() const { return QString::fromUtf8(slice(0, size_)); }
    qsizetype size() const { return size_; }
    // A copy of `length` bytes from `from`, within the text.
    QByteArray slice(qsizetype from, qsizetype length) const;
    // The text in order, as the pieces it is held in.
    QList<QByteArrayView> pieces() const;
    // A piece of the text that any thread may read for as long as it holds the
    // piece, even after the log was replaced or cleared: the bytes it shows are
    // never written again, and the piece holds a share of its block.
    struct SharedPiece {
        std::shared_ptr<const char[]> block;
        QByteArrayView bytes;
    };
    // The text from `from` on, as shared pieces.
    QList<SharedPiece> sharedPieces(qsizetype from) const;

    qsizetype lineCount() const { return lineCount_; }
    QString line(qsizetype index) const;
    // The line that holds the byte at `offset`.
    qsizetype lineAt(qsizetype offset) const;
    qsizetype lineStart(qsizetype index) const;
    // Bytes of the longest line, to size a horizontal scroll range.
    qsizetype longestLineBytes() const { return longestLine_; }
    // What the log holds for its text and its line index, used or not.
    qsizetype heldBytes() const;

signals:
    void appended();
    void replaced();

private:
    struct Block {
        std::shared_ptr<char[]> bytes;
        qsizetype start = 0;
        qsizetype size = 0;
        qsizetype capacity = 0;
        // Lines that start before this block.
        qsizetype linesBefore = 0;
        // Where the lines that start after a line feed of this block start,
        // from the block's start.
        QList<quint32> lineStarts;
    };

    void reset();
    std::shared_ptr<char[]> newBlockBytes(qsizetype capacity);
    Block& blockWithRoom(qsizetype size);
    void appendBytes(QByteArrayView bytes);
    void commit(Block& block, qsizetype written);
    const Block& blockHolding(qsizetype offset) const;
    qsizetype lineEndOf(qsizetype index) const;

    std::vector<Block> blocks_;
    // The second half of the huge page the last block was cut from.
    std::shared_ptr<char[]> spareBlock_;
    qsizetype size_ = 0;
    qsizetype lineCount_ = 1;
    qsizetype lastLineStart_ = 0;
    qsizetype longestLine_ = 0;
};
