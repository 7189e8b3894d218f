#include "builds/models/build_log.h"

#include "commons/utils/unescape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <utility>

namespace {

constexpr std::size_t hugePageBytes = 2 * 1024 * 1024;
static_assert(2 * BuildLog::blockBytes == hugePageBytes);

// Bytes with all their pages in place: a fault for each fresh page as the text
// reaches it cost more than reading, unescaping and copying the text of a
// streamed log together.
std::shared_ptr<char[]> populatedBytes(std::size_t size)
{
#ifdef MAP_POPULATE
    void* const mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped != MAP_FAILED)
        return std::shared_ptr<char[]>(static_cast<char*>(mapped),
                                       [size](char* bytes) { munmap(bytes, size); });
#endif
    return std::make_shared_for_overwrite<char[]>(size);
}

// One huge page, aligned to its size, with its memory in place; null where the
// system has no huge pages to give. Filling a page of 4 KiB at a time costs
// the window more than all the rest of taking in a streamed log.
std::shared_ptr<char[]> populatedHugePage()
{
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
    void* const mapped = mmap(nullptr, 2 * hugePageBytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    char* const start = static_cast<char*>(mapped);
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(start) % hugePageBytes;
    const std::size_t before = misalignment == 0 ? 0 : hugePageBytes - misalignment;
    char* const page = start + before;
    if (before > 0)
        munmap(start, before);
    munmap(page + hugePageBytes, hugePageBytes - before);
    std::shared_ptr<char[]> bytes(page,
                                  [](char* mappedPage) { munmap(mappedPage, hugePageBytes); });
    if (madvise(page, hugePageBytes, MADV_HUGEPAGE) != 0 ||
        madvise(page, hugePageBytes, MADV_POPULATE_WRITE) != 0)
        return nullptr;
    return bytes;
#else
    return nullptr;
#endif
}

} // namespace

BuildLog::BuildLog(QObject* parent)
    : QObject(parent)
{
}

void BuildLog::append(QStringView text)
{
    appendBytes(text.toUtf8());
    emit appended();
}

// The last block when it has room for `size` more bytes, else a new one: the
// blocks before are left as they are.
BuildLog::Block& BuildLog::blockWithRoom(qsizetype size)
{
    if (!blocks_.empty() && blocks_.back().capacity - blocks_.back().size >= size)
        return blocks_.back();
    // A block takes no more lines: its index keeps no spare room.
    if (!blocks_.empty())
        blocks_.back().lineStarts.squeeze();
    Block block;
    block.capacity = std::max(size, blockBytes);
    block.bytes = newBlockBytes(block.capacity);
    block.start = size_;
    block.linesBefore = lineCount_;
    blocks_.push_back(std::move(block));
    return blocks_.back();
}

// A log's first block fills page by page as it is written. A log that outgrew
// it is a large one: its next blocks come with their memory in place, two by
// two from a huge page where the system has them.
std::shared_ptr<char[]> BuildLog::newBlockBytes(qsizetype capacity)
{
    if (blocks_.empty())
        return std::make_shared_for_overwrite<char[]>(std::size_t(capacity));
    if (capacity == blockBytes) {
        if (spareBlock_)
            return std::exchange(spareBlock_, nullptr);
        if (const std::shared_ptr<char[]> page = populatedHugePage()) {
            spareBlock_ = std::shared_ptr<char[]>(page, page.get() + blockBytes);
            return std::shared_ptr<char[]>(page, page.get());
        }
    }
    return populatedBytes(std::size_t(capacity));
}

void BuildLog::appendBytes(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        Block& block = blockWithRoom(1);
        const qsizetype taken = std::min(bytes.size(), block.capacity - block.size);
        std::memcpy(block.bytes.get() + block.size, bytes.data(), std::size_t(taken));
        commit(block, taken);
        bytes = bytes.sliced(taken);
    }
}

// The chunk is unescaped straight into the log while it is plain UTF-8 between
// ASCII quotes; any other chunk is read as text.
void BuildLog::appendChunk(QByteArrayView eventData)
{
    const QByteArrayView quoted = eventData.trimmed();
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (quoted.size() >= 2 && isAscii(quoted.front()) && isAscii(quoted.back())) {
        const QByteArrayView escaped = quoted.sliced(1, quoted.size() - 2);
        if (escaped.isEmpty())
            return;
        Block& block = blockWithRoom(escaped.size());
        if (const auto written = unescapeUtf8(escaped, block.bytes.get() + block.size)) {
            commit(block, *written);
            emit appended();
            return;
        }
    }
    const QString text = QString::fromUtf8(eventData);
    const QStringView textQuoted = QStringView(text).trimmed();
    if (textQuoted.size() < 2)
        return;
    append(unescape(textQuoted.sliced(1, textQuoted.size() - 2)));
}

char* BuildLog::appendSpace(qsizetype size)
{
    Block& block = blockWithRoom(size);
    return block.bytes.get() + block.size;
}

void BuildLog::commitAppended(qsizetype written)
{
    if (written == 0)
        return;
    commit(blocks_.back(), written);
    emit appended();
}

// Takes in `written` bytes put after the block's text, and indexes the lines
// that start in them.
void BuildLog::commit(Block& block, qsizetype written)
{
    const char* const data = block.bytes.get();
    const char* position = data + block.size;
    const char* const end = position + written;
    while (position != end) {
        const auto* feed =
            static_cast<const char*>(std::memchr(position, '\n', std::size_t(end - position)));
        if (!feed)
            break;
        position = feed + 1;
        const qsizetype next = block.start + (position - data);
        longestLine_ = std::max(longestLine_, next - 1 - lastLineStart_);
        block.lineStarts.push_back(quint32(position - data));
        lastLineStart_ = next;
        ++lineCount_;
    }
    block.size += written;
    size_ += written;
    longestLine_ = std::max(longestLine_, size_ - lastLineStart_);
}

void BuildLog::replace(QStringView text)
{
    reset();
    appendBytes(text.toUtf8());
    emit replaced();
}

void BuildLog::clear()
{
    reset();
    emit replaced();
}

void BuildLog::reset()
{
    blocks_.clear();
    spareBlock_.reset();
    size_ = 0;
    lineCount_ = 1;
    lastLineStart_ = 0;
    longestLine_ = 0;
}

const BuildLog::Block& BuildLog::blockHolding(qsizetype offset) const
{
    const auto after =
        std::upper_bound(blocks_.cbegin(), blocks_.cend(), offset,
                         [](qsizetype at, const Block& block) { return at < block.start; });
    return *std::prev(after);
}

QByteArray BuildLog::slice(qsizetype from, qsizetype length) const
{
    from = std::clamp<qsizetype>(from, 0, size_);
    length = std::clamp<qsizetype>(length, 0, size_ - from);
    QByteArray bytes;
    if (length == 0)
        return bytes;
    bytes.reserve(length);
    const Block* block = &blockHolding(from);
    qsizetype within = from - block->start;
    while (true) {
        const qsizetype taken = std::min(block->size - within, length - bytes.size());
        bytes.append(block->bytes.get() + within, taken);
        if (bytes.size() == length)
            return bytes;
        ++block;
        within = 0;
    }
}

QList<QByteArrayView> BuildLog::pieces() const
{
    QList<QByteArrayView> pieces;
    for (const Block& block : blocks_) {
        if (block.size > 0)
            pieces.append(QByteArrayView(block.bytes.get(), block.size));
    }
    return pieces;
}

QList<BuildLog::SharedPiece> BuildLog::sharedPieces(qsizetype from) const
{
    QList<SharedPiece> pieces;
    if (from >= size_)
        return pieces;
    const auto first =
        blocks_.cbegin() + (&blockHolding(std::max<qsizetype>(from, 0)) - blocks_.data());
    for (auto block = first; block != blocks_.cend(); ++block) {
        const qsizetype within = std::max<qsizetype>(from - block->start, 0);
        if (block->size > within)
            pieces.append(
                {block->bytes, QByteArrayView(block->bytes.get() + within, block->size - within)});
    }
    return pieces;
}

qsizetype BuildLog::lineStart(qsizetype index) const
{
    if (index <= 0)
        return 0;
    // The last block with lines before it up to `index` holds the line's start.
    const auto after = std::upper_bound(
        blocks_.cbegin(), blocks_.cend(), index,
        [](qsizetype line, const Block& block) { return line < block.linesBefore; });
    const Block& block = *std::prev(after);
    return block.start + block.lineStarts[index - block.linesBefore];
}

qsizetype BuildLog::lineEndOf(qsizetype index) const
{
    return index + 1 < lineCount_ ? lineStart(index + 1) - 1 : size_;
}

QString BuildLog::line(qsizetype index) const
{
    if (index < 0 || index >= lineCount_)
        return {};
    const qsizetype start = lineStart(index);
    return QString::fromUtf8(slice(start, lineEndOf(index) - start));
}

qsizetype BuildLog::lineAt(qsizetype offset) const
{
    if (blocks_.empty() || offset <= 0)
        return 0;
    const Block& block = blockHolding(std::min(offset, size_));
    const auto within = quint32(std::min(offset, size_) - block.start);
    const auto after = std::upper_bound(block.lineStarts.cbegin(), block.lineStarts.cend(), within);
    return block.linesBefore - 1 + (after - block.lineStarts.cbegin());
}

qsizetype BuildLog::heldBytes() const
{
    qsizetype held = qsizetype(blocks_.capacity() * sizeof(Block));
    for (const Block& block : blocks_)
        held += block.capacity + block.lineStarts.capacity() * qsizetype(sizeof(quint32));
    return held;
}
