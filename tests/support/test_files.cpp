/*
 * Prepares files and folders for tests and lowers the process's file rights for a scope. Call
 * openToEveryone() before creating an UnprivilegedFileAccess, since only a folder's owner or root
 * may change its mode.
 */
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

void writeTestFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

namespace {

constexpr uid_t kNobody = 65534;

} // namespace

UnprivilegedFileAccess::UnprivilegedFileAccess()
{
    if (geteuid() != 0)
        return;
    // Applies to every thread of the process.
    switched_ = seteuid(kNobody) == 0;
    if (!switched_)
        qFatal("cannot act as user %u", kNobody);
}

UnprivilegedFileAccess::~UnprivilegedFileAccess()
{
    if (switched_ && seteuid(0) != 0)
        qFatal("cannot act as root again");
}

void openToEveryone(const QString& folder)
{
    const QString temporary = QDir::tempPath();
    // With /tmp as temporary folder, /tmp/a/b opens /tmp/a/b and /tmp/a, but not /tmp; a folder
    // elsewhere is left alone.
    for (QString path = QFileInfo(folder).absoluteFilePath(); path.startsWith(temporary + '/');
         path = QFileInfo(path).path())
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
}
