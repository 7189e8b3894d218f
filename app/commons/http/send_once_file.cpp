/*
 * Serves an upload's bytes forward only: from the first read on, reset and backward seeks fail.
 */
#include "commons/http/send_once_file.h"

bool SendOnceFile::reset()
{
    return !read_ && QFile::reset();
}

bool SendOnceFile::seek(qint64 position)
{
    return (!read_ || position >= pos()) && QFile::seek(position);
}

qint64 SendOnceFile::readData(char* data, qint64 maxSize)
{
    read_ = true;
    return QFile::readData(data, maxSize);
}
