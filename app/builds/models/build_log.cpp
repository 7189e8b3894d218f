#include "builds/models/build_log.h"

#include "commons/utils/unescape.h"

#include <algorithm>
#include <cstring>

BuildLog::BuildLog(QObject* parent)
    : QObject(parent)
{
    reset();
}

void BuildLog::append(QStringView text)
{
    const qsizetype from = bytes_.size();
    bytes_.append(text.toUtf8());
    indexFrom(from);
    emit appended();
}

void BuildLog::appendChunk(QStringView eventData)
{
    const QStringView quoted = eventData.trimmed();
    if (quoted.size() < 2)
        return;
    append(unescape(quoted.sliced(1, quoted.size() - 2)));
}

void BuildLog::replace(QStringView text)
{
    reset();
    bytes_ = text.toUtf8();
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
    bytes_.clear();
    lineStarts_ = {0};
    longestLine_ = 0;
}

void BuildLog::indexFrom(qsizetype from)
{
    const char* data = bytes_.constData();
    const char* const end = data + bytes_.size();
    const char* position = data + from;
    qsizetype lineStart = lineStarts_.last();
    while (const auto* feed = static_cast<const char*>(std::memchr(position, '\n', end - position))) {
        position = feed + 1;
        const qsizetype next = position - data;
        longestLine_ = std::max(longestLine_, next - 1 - lineStart);
        lineStarts_.push_back(next);
        lineStart = next;
    }
    longestLine_ = std::max(longestLine_, bytes_.size() - lineStart);
}

qsizetype BuildLog::lineEndOf(qsizetype index) const
{
    return index + 1 < lineStarts_.size() ? lineStarts_[index + 1] - 1 : bytes_.size();
}

QString BuildLog::line(qsizetype index) const
{
    if (index < 0 || index >= lineStarts_.size())
        return {};
    const qsizetype start = lineStarts_[index];
    return QString::fromUtf8(QByteArrayView(bytes_).sliced(start, lineEndOf(index) - start));
}

qsizetype BuildLog::lineAt(qsizetype offset) const
{
    const auto after = std::upper_bound(lineStarts_.cbegin(), lineStarts_.cend(), offset);
    return std::max<qsizetype>(0, (after - lineStarts_.cbegin()) - 1);
}
