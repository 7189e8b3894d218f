#pragma once

#include <QString>
#include <QTextStream>

// What the benchmarks print with: standard output, written at once.
QTextStream& out();
// Prints the line and flushes it.
void say(const QString& line);
// The value with this many decimals.
QString fixed(double value, int decimals);
// Bytes in MB (10^6 bytes).
double megabytes(qint64 bytes);
