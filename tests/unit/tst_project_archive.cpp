#include "builds/packaging/project_archiver.h"
#include "builds/packaging/project_listing.h"
#include "zip_inspector.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <utime.h>

namespace {

constexpr qint64 kModified = 1683205621; // 4 May 2023 13:07:01 UTC, an odd second

void writeFile(const QString& path, const QByteArray& content, int mode = 0644)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
    const utimbuf times{kModified, kModified};
    QVERIFY(::utime(QFile::encodeName(path).constData(), &times) == 0);
}

QByteArray incompressible(int size)
{
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace

class TestProjectArchive : public QObject {
    Q_OBJECT
private:
    // The project lives under a folder whose path contains "build", which
    // must not matter to the rules.
    QTemporaryDir root_{QDir::tempPath() + "/builds-XXXXXX"};
    QString project_;
    QString outside_;

    QString archive() const { return root_.filePath("out.zip"); }

    ProjectListing scan() const
    {
        return ProjectListing::scan(project_, IgnoreRules::parse("assets/\ndocs/*\nnotes.txt\n").withBuiltIns());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        project_ = root_.filePath("myapp");
        outside_ = root_.filePath("shared");
        const QByteArray dart = QByteArray("void main() => runApp(const App());\n").repeated(200);
        writeFile(project_ + "/pubspec.yaml", "name: myapp\nversion: 1.0.0+1\n");
        writeFile(project_ + "/lib/main.dart", dart);
        writeFile(project_ + "/lib/src/deep/widget.dart", dart);
        writeFile(project_ + "/ios/run.sh", "#!/bin/sh\necho hi\n", 0755);
        writeFile(project_ + "/lib/logo.PNG", incompressible(4000));
        writeFile(project_ + "/lib/noise.bin", incompressible(4000));
        writeFile(project_ + "/lib/empty.txt", "");
        writeFile(project_ + "/sub/notes.txt", "kept: not at the top");
        writeFile(project_ + "/notes.txt", "left out");
        writeFile(project_ + "/assets/a.txt", "left out");
        writeFile(project_ + "/docs/d.txt", "left out");
        writeFile(project_ + "/build/app.o", "left out");
        writeFile(project_ + "/buildscripts/x.sh", "left out: contains build");
        writeFile(project_ + "/.dart_tool/cache", "left out");
        writeFile(project_ + "/source.zip", "left out");
        writeFile(project_ + "/.app.zip", "left out");
        writeFile(project_ + "/quorix.patch", "left out");
        writeFile(outside_ + "/shared.dart", "// reached through a link\n");
        QDir().mkpath(project_ + "/emptydir");
        QVERIFY(QFile::link(outside_, project_ + "/lib/linked"));
        QVERIFY(QFile::link(project_ + "/lib", project_ + "/lib/src/loop")); // a link back up
        QVERIFY(QFile::link(project_ + "/nowhere", project_ + "/lib/broken"));
        for (const QString& directory : {project_ + "/lib/src", project_ + "/lib/src/deep", outside_})
            QVERIFY(::chmod(QFile::encodeName(directory).constData(), 0750) == 0);
    }

    void listingFollowsTheRules()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Skipped a link back to a folder being packed:"));
        const ProjectListing listing = scan();
        QStringList names;
        for (const ProjectEntry& entry : listing.entries)
            names << entry.name;
        QCOMPARE(names, (QStringList{"ios/run.sh", "lib/empty.txt", "lib/linked/", "lib/linked/shared.dart",
                                     "lib/logo.PNG", "lib/main.dart", "lib/noise.bin", "lib/src/",
                                     "lib/src/deep/", "lib/src/deep/widget.dart", "pubspec.yaml",
                                     "sub/notes.txt"}));
        QCOMPARE(listing.excluded, (QStringList{".app.zip", ".dart_tool/", "assets/", "build/", "buildscripts/",
                                                "docs/", "notes.txt", "quorix.patch", "source.zip"}));
        QCOMPARE(listing.fileCount, 9);
    }

    void archiveReadsBackWithAnIndependentReader()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Skipped a link back"));
        const ProjectListing listing = scan();
        int progressCalls = 0;
        PackProgress last;
        ProjectArchiver::Options options;
        options.threads = 3;
        options.progress = [&](const PackProgress& progress) {
            ++progressCalls;
            last = progress;
        };
        QCOMPARE(ProjectArchiver::write(listing, archive(), options), PackOutcome::ready);
        QCOMPARE(progressCalls, listing.fileCount);
        QCOMPARE(last.filesDone, listing.fileCount);
        QCOMPARE(last.bytesDone, listing.totalBytes);

        QVERIFY(ZipInspector::unzipAccepts(archive()));
        const QJsonObject inspected = ZipInspector::inspect(archive());
        QVERIFY(inspected["ok"].toBool());
        const QJsonObject entries = inspected["entries"].toObject();
        QCOMPARE(entries.keys().size(), listing.entries.size());

        const QJsonObject main = entries["lib/main.dart"].toObject();
        QCOMPARE(main["method"].toInt(), 8); // deflated
        QCOMPARE(main["mode"].toInt(), 0100644);
        QCOMPARE(main["mtime"].toInteger(), kModified);
        QCOMPARE(entries["ios/run.sh"].toObject()["mode"].toInt(), 0100755);
        QCOMPARE(entries["lib/logo.PNG"].toObject()["method"].toInt(), 0);  // already compressed
        QCOMPARE(entries["lib/noise.bin"].toObject()["method"].toInt(), 0); // would not shrink
        QCOMPARE(entries["lib/empty.txt"].toObject()["size"].toInt(), 0);
        QCOMPARE(entries["lib/linked/shared.dart"].toObject()["size"].toInt(), 26);
        const QJsonObject directory = entries["lib/src/"].toObject();
        QCOMPARE(directory["mode"].toInt(), 040750);
        // The DOS time is local wall time in two-second steps.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(kModified);
        const QJsonArray dos = main["dos"].toArray();
        QCOMPARE(dos[0].toInt(), local.date().year());
        QCOMPARE(dos[3].toInt(), local.time().hour());
        QCOMPARE(dos[5].toInt(), local.time().second() / 2 * 2);
    }

    void limitIsInclusive()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Skipped a link back"));
        const ProjectListing listing = scan();
        QCOMPARE(ProjectArchiver::write(listing, archive(), {}), PackOutcome::ready);
        const qint64 size = QFileInfo(archive()).size();

        ProjectArchiver::Options exact;
        exact.limit = size;
        QCOMPARE(ProjectArchiver::write(listing, archive(), exact), PackOutcome::ready);
        QCOMPARE(QFileInfo(archive()).size(), size);

        ProjectArchiver::Options oneByteLess;
        oneByteLess.limit = size - 1;
        QCOMPARE(ProjectArchiver::write(listing, archive(), oneByteLess), PackOutcome::tooLarge);
        QVERIFY(!QFile::exists(archive()));

        ProjectArchiver::Options tiny;
        tiny.limit = 100; // passed by the first entries: writing stops there
        QCOMPARE(ProjectArchiver::write(listing, archive(), tiny), PackOutcome::tooLarge);
        QVERIFY(!QFile::exists(archive()));
    }

    void cancelDeletesTheArchive()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Skipped a link back"));
        const ProjectListing listing = scan();
        std::atomic<bool> cancel = false;
        ProjectArchiver::Options options;
        options.cancel = &cancel;
        options.progress = [&](const PackProgress& progress) {
            if (progress.filesDone == 2)
                cancel = true;
        };
        QCOMPARE(ProjectArchiver::write(listing, archive(), options), PackOutcome::cancelled);
        QVERIFY(!QFile::exists(archive()));
    }

    void fileChangedSincePackingBeganFails()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Skipped a link back"));
        ProjectListing listing = scan();
        listing.entries[1].size += 1; // the file is shorter than when it was listed
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot read"));
        QCOMPARE(ProjectArchiver::write(listing, archive(), {}), PackOutcome::failed);
        QVERIFY(!QFile::exists(archive()));
    }

    void manyEntriesTakeTheZip64Form()
    {
        // Every entry reads the same empty file; only the names differ.
        const QString empty = root_.filePath("empty");
        writeFile(empty, {});
        ProjectListing listing;
        constexpr int kFiles = 65'600;
        for (int i = 0; i < kFiles; ++i)
            listing.entries.append(ProjectEntry{QString::number(i), empty, false, 0, kModified, 0644});
        listing.fileCount = kFiles;
        QCOMPARE(ProjectArchiver::write(listing, archive(), {}), PackOutcome::ready);
        const QJsonObject inspected = ZipInspector::inspectDirectory(archive());
        QVERIFY(inspected["zip64"].toBool());
        QCOMPARE(inspected["count"].toInt(), kFiles);
    }
};

QTEST_GUILESS_MAIN(TestProjectArchive)
#include "tst_project_archive.moc"
