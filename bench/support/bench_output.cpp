/*
 * Formats figures and prints through one shared stream, whose text may wait in its buffer until
 * flushed.
 */
#include "bench_output.h"

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

void say(const QString& line)
{
    out() << line << "\n";
    out().flush();
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

double megabytes(qint64 bytes)
{
    return double(bytes) / 1e6;
}
