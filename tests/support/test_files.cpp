#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

void writeTestFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}
