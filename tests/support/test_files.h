#pragma once

#include <QByteArray>
#include <QString>

// Writes `content` to `path`, making the folders on the way; a file that cannot
// be written fails the running test.
void writeTestFile(const QString& path, const QByteArray& content);
