#include "builds/models/build_log.h"

#include "commons/utils/unescape.h"

#include <algorithm>
#include <cstring>
#include <new>

BuildLog::BuildLog(QObject* parent)
    : QObject(parent)
{
    reset();
}

void BuildLog::append(QStringView text)
{
    const qsizetype from = size_;
    appendBytes(text.toUtf8());
    indexFrom(from);
    emit appended();
}

void BuildLog::reserve(qsizetype size)
{
    constexpr qsizetype firstBlock = 64 * 1024;
    if (size <= capacity_)
        return;
    const qsizetype capacity = std::max({size, capacity_ + capacity_ / 2, firstBlock});
    auto* block = static_cast<char*>(std::realloc(bytes_.get(), std::size_t(capacity)));
    if (!block)
        throw std::bad_alloc();
    bytes_.release();
    bytes_.reset(block);
    capacity_ = capacity;
}

void BuildLog::appendBytes(QByteArrayView bytes)
{
    reserve(size_ + bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(bytes_.get() + size_, bytes.data(), std::size_t(bytes.size()));
    size_ += bytes.size();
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
        reserve(size_ + escaped.size());
        if (const auto written = unescapeUtf8(escaped, bytes_.get() + size_)) {
            const qsizetype from = size_;
            size_ += *written;
            indexFrom(from);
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
    reserve(size_ + size);
    return bytes_.get() + size_;
}

void BuildLog::commitAppended(qsizetype written)
{
    if (written == 0)
        return;
    const qsizetype from = size_;
    size_ += written;
    indexFrom(from);
    emit appended();
}

void BuildLog::replace(QStringView text)
{
    reset();
    appendBytes(text.toUtf8());
    indexFrom(0);
    emit replaced();
}

void BuildLog::clear()
{
    reset();
    emit replaced();
}

void BuildLog::reset()
{
    bytes_.reset();
    size_ = 0;
    capacity_ = 0;
    lineStarts_ = {0};
    longestLine_ = 0;
}

void BuildLog::indexFrom(qsizetype from)
{
    const char* data = bytes_.get();
    const char* const end = data + size_;
    const char* position = data + from;
    qsizetype lineStart = lineStarts_.last();
    // An empty log has no block at all, and memchr must not see a null.
    while (position != end) {
        const auto* feed = static_cast<const char*>(std::memchr(position, '\n', std::size_t(end - position)));
        if (!feed)
            break;
        position = feed + 1;
        const qsizetype next = position - data;
        longestLine_ = std::max(longestLine_, next - 1 - lineStart);
        lineStarts_.push_back(next);
        lineStart = next;
    }
    longestLine_ = std::max(longestLine_, size_ - lineStart);
}

qsizetype BuildLog::lineEndOf(qsizetype index) const
{
    return index + 1 < lineStarts_.size() ? lineStarts_[index + 1] - 1 : size_;
}

QString BuildLog::line(qsizetype index) const
{
    if (index < 0 || index >= lineStarts_.size())
        return {};
    const qsizetype start = lineStarts_[index];
    return QString::fromUtf8(bytes().sliced(start, lineEndOf(index) - start));
}

qsizetype BuildLog::lineAt(qsizetype offset) const
{
    const auto after = std::upper_bound(lineStarts_.cbegin(), lineStarts_.cend(), offset);
    return std::max<qsizetype>(0, (after - lineStarts_.cbegin()) - 1);
}
