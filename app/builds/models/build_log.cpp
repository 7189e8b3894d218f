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
    const qsizetype size = bytes_.size();
    qsizetype position = from;
    while (position < size) {
        const auto* feed = static_cast<const char*>(std::memchr(data + position, '\n', size - position));
        if (!feed)
            break;
        position = feed - data + 1;
        longestLine_ = std::max(longestLine_, position - 1 - lineStarts_.last());
        lineStarts_.append(position);
    }
    longestLine_ = std::max(longestLine_, size - lineStarts_.last());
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
