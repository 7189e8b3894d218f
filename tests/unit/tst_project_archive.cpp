/*
 * Packs throw-away project folders into ZIP archives and checks what gets listed, how entries are
 * stored, and what happens at a size limit, on cancel and on files that cannot be read.
 * initTestCase builds one tree that the first tests share; scan() turns it into a listing,
 * ProjectArchiver::write packs that listing, and ZipInspector reads the archive back. The
 * large-file and awkward-entry tests rebuild a folder of their own for each row. The shared tree
 * must stay as it is built, because expected names, counts and one index are spelled out against
 * it.
 */
#include "builds/packaging/project_archiver.h"
#include "builds/packaging/project_listing.h"
#include "test_files.h"
#include "zip_inspector.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utime.h>

namespace {

// The odd second matters: DOS time counts in steps of two and would give 13:07:00, so an entry
// that reads back exactly this value must carry a finer time as well.
constexpr qint64 kModified = 1683205621; // 4 May 2023 13:07:01 UTC, an odd second

// Creates the file with an exact mode and time, so tests can compare both. The mode is set by
// chmod and so does not depend on the umask. A failed QVERIFY returns from this helper only: the
// test is marked as failed, but its caller runs on.
void writeFile(const QString& path, const QByteArray& content, int mode = 0644)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffered bytes. It has to come before utime, since a later write would
    // move the modification time again.
    file.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
    // Access and modification time get the same value. The owner may set them even on a file whose
    // mode is now 0.
    const utimbuf times{kModified, kModified};
    QVERIFY(::utime(QFile::encodeName(path).constData(), &times) == 0);
}

// Fills the array from a linear congruential generator with a fixed seed, so each run gets the
// same bytes and a shorter result is a prefix of a longer one. The state is unsigned and wraps at
// 32 bits by definition.
QByteArray incompressible(int size)
{
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods, which deflate could exploit.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace

// Lets SkippedEntry, and with it QList<SkippedEntry>, serve as a test data column in
// awkwardEntries_data.
Q_DECLARE_METATYPE(SkippedEntry)

class TestProjectArchive : public QObject {
    Q_OBJECT
private:
    // The project lives under a folder whose path contains "build", which
    // must not matter to the rules.
    QTemporaryDir root_{QDir::tempPath() + "/builds-XXXXXX"};
    // Both paths are set in initTestCase. outside_ lies beside the project, so the scan can reach
    // it only through the link lib/linked.
    QString project_;
    QString outside_;

    // The tests share this one path, which lies outside project_ and so cannot turn up in a
    // listing. An archive left by one write is still there when the next begins, which gives the
    // checks for a deleted file their weight.
    QString archive() const { return root_.filePath("out.zip"); }

    // Reads the shared tree afresh on each call, with three project rules on top of the built-in
    // ones. The caller owns the result and may alter it.
    ProjectListing scan() const
    {
        return ProjectListing::scan(
            project_, IgnoreRules::parse("assets/\ndocs/*\nnotes.txt\n").withBuiltIns());
    }

private slots:
    // Runs once before the tests. Each file stands for one rule: content saying "left out" marks
    // what the listing must not contain, and the links cover a folder elsewhere, a cycle and a
    // missing target.
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        project_ = root_.filePath("myapp");
        outside_ = root_.filePath("shared");
        // 36 bytes repeated 200 times make 7200 bytes that shrink well, so the entry is expected
        // to be deflated.
        const QByteArray dart = QByteArray("void main() => runApp(const App());\n").repeated(200);
        writeFile(project_ + "/pubspec.yaml", "name: myapp\nversion: 1.0.0+1\n");
        writeFile(project_ + "/lib/main.dart", dart);
        writeFile(project_ + "/lib/src/deep/widget.dart", dart);
        writeFile(project_ + "/ios/run.sh", "#!/bin/sh\necho hi\n", 0755);
        writeFile(project_ + "/lib/logo.PNG", incompressible(4000));
        writeFile(project_ + "/lib/noise.bin", incompressible(4000));
        writeFile(project_ + "/lib/empty.txt", "");
        // Has the same file name as the ignored notes.txt, but its relative path is sub/notes.txt,
        // so the rule does not match.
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
        // The scan follows this link: the folder and its file are listed under lib/linked/ as if
        // they lay in the project.
        QVERIFY(QFile::link(outside_, project_ + "/lib/linked"));
        QVERIFY(QFile::link(project_ + "/lib", project_ + "/lib/src/loop")); // a link back up
        QVERIFY(QFile::link(project_ + "/nowhere", project_ + "/lib/broken"));
        // Sets a folder mode that does not depend on the umask. The archive test later expects
        // 0750 for lib/src/.
        for (const QString& directory :
             {project_ + "/lib/src", project_ + "/lib/src/deep", outside_})
            QVERIFY(::chmod(QFile::encodeName(directory).constData(), 0750) == 0);
    }

    // Compares whole lists, so a missing name, an extra one or a changed order fails. Of the
    // folders, the three with mode 0750 have entries of their own, with a trailing slash; lib,
    // ios, sub and emptydir have none.
    void listingFollowsTheRules()
    {
        const ProjectListing listing = scan();
        QStringList names;
        for (const ProjectEntry& entry : listing.entries)
            names << entry.name;
        QCOMPARE(names, (QStringList{"ios/run.sh", "lib/empty.txt", "lib/linked/",
                                     "lib/linked/shared.dart", "lib/logo.PNG", "lib/main.dart",
                                     "lib/noise.bin", "lib/src/", "lib/src/deep/",
                                     "lib/src/deep/widget.dart", "pubspec.yaml", "sub/notes.txt"}));
        // An excluded folder is named once, with a slash, and nothing inside it is listed.
        QCOMPARE(listing.excluded,
                 (QStringList{".app.zip", ".dart_tool/", "assets/", "build/", "buildscripts/",
                              "docs/", "notes.txt", "quorix.patch", "source.zip"}));
        // Twelve entries less the three folders.
        QCOMPARE(listing.fileCount, 9);
        // A broken link and a cycle are reported here and do not count as unreadable, so they do
        // not stop packing.
        QCOMPARE(listing.skipped,
                 (QList<SkippedEntry>{{"lib/broken", SkippedEntry::Kind::brokenLink},
                                      {"lib/src/loop", SkippedEntry::Kind::linkLoop}}));
        QVERIFY(!listing.unreadable);
    }

    // Packs the shared tree on three threads and checks the archive with readers other than the
    // code that wrote it, entry by entry where method, mode, size or time matters.
    void archiveReadsBackWithAnIndependentReader()
    {
        const ProjectListing listing = scan();
        int progressCalls = 0;
        PackProgress last;
        ProjectArchiver::Options options;
        options.threads = 3;
        options.progress = [&](const PackProgress& progress) {
            ++progressCalls;
            last = progress;
        };
        QCOMPARE(ProjectArchiver::write(listing, archive(), options).outcome, PackOutcome::ready);
        // Nine calls for nine files: folders report nothing, the empty file does, and no file this
        // small reports twice.
        QCOMPARE(progressCalls, listing.fileCount);
        QCOMPARE(last.filesDone, listing.fileCount);
        QCOMPARE(last.bytesDone, listing.totalBytes);

        QVERIFY(ZipInspector::unzipAccepts(archive()));
        const QJsonObject inspected = ZipInspector::inspect(archive());
        QVERIFY(inspected["ok"].toBool());
        const QJsonObject entries = inspected["entries"].toObject();
        // Folders count here too, so twelve are expected.
        QCOMPARE(entries.keys().size(), listing.entries.size());

        const QJsonObject main = entries["lib/main.dart"].toObject();
        QCOMPARE(main["method"].toInt(), 8); // deflated
        // The mode is octal and includes the file type: 0100000 marks a regular file and 040000 a
        // folder, as in stat.
        QCOMPARE(main["mode"].toInt(), 0100644);
        QCOMPARE(main["mtime"].toInteger(), kModified);
        QCOMPARE(entries["ios/run.sh"].toObject()["mode"].toInt(), 0100755);
        QCOMPARE(entries["lib/logo.PNG"].toObject()["method"].toInt(), 0);  // already compressed
        QCOMPARE(entries["lib/noise.bin"].toObject()["method"].toInt(), 0); // would not shrink
        QCOMPARE(entries["lib/empty.txt"].toObject()["size"].toInt(), 0);
        // 26 is the length of the file in the linked folder, so the content was packed and not the
        // link.
        QCOMPARE(entries["lib/linked/shared.dart"].toObject()["size"].toInt(), 26);
        const QJsonObject directory = entries["lib/src/"].toObject();
        QCOMPARE(directory["mode"].toInt(), 040750);
        // The DOS time is local wall time in two-second steps.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(kModified);
        // Year, hour and second sit at indexes 0, 3 and 5. For second 1 the expected value is 1 /
        // 2 * 2 = 0.
        const QJsonArray dos = main["dos"].toArray();
        QCOMPARE(dos[0].toInt(), local.date().year());
        QCOMPARE(dos[3].toInt(), local.time().hour());
        QCOMPARE(dos[5].toInt(), local.time().second() / 2 * 2);
    }

    // Measures the archive without a limit, then packs the same listing with limits around that
    // size. This needs packing to give the same size each time, which the second write confirms.
    void limitIsInclusive()
    {
        const ProjectListing listing = scan();
        QCOMPARE(ProjectArchiver::write(listing, archive(), {}).outcome, PackOutcome::ready);
        const qint64 size = QFileInfo(archive()).size();

        ProjectArchiver::Options exact;
        exact.limit = size;
        QCOMPARE(ProjectArchiver::write(listing, archive(), exact).outcome, PackOutcome::ready);
        QCOMPARE(QFileInfo(archive()).size(), size);

        // The archive of the write before is still at this path, so the check below also shows
        // that a refused write leaves no older file behind.
        ProjectArchiver::Options oneByteLess;
        oneByteLess.limit = size - 1;
        QCOMPARE(ProjectArchiver::write(listing, archive(), oneByteLess).outcome,
                 PackOutcome::tooLarge);
        QVERIFY(!QFile::exists(archive()));

        ProjectArchiver::Options tiny;
        tiny.limit = 100; // passed by the first entries: writing stops there
        QCOMPARE(ProjectArchiver::write(listing, archive(), tiny).outcome, PackOutcome::tooLarge);
        QVERIFY(!QFile::exists(archive()));
    }

    // Sets the flag from inside the progress callback once two of the nine files are done, so
    // packing is stopped midway and not before it starts.
    void cancelDeletesTheArchive()
    {
        const ProjectListing listing = scan();
        std::atomic<bool> cancel = false;
        ProjectArchiver::Options options;
        // The options hold only a pointer, so the flag must outlive the call to write.
        options.cancel = &cancel;
        options.progress = [&](const PackProgress& progress) {
            if (progress.filesDone == 2)
                cancel = true;
        };
        QCOMPARE(ProjectArchiver::write(listing, archive(), options).outcome,
                 PackOutcome::cancelled);
        QVERIFY(!QFile::exists(archive()));
    }

    // A file whose size no longer agrees with the listing must end packing with a named entry and
    // no archive.
    void fileChangedSincePackingBeganFails()
    {
        ProjectListing listing = scan();
        // Index 1 is lib/empty.txt in the order that listingFollowsTheRules spells out, so its
        // listed size becomes 1 while the file has 0 bytes. A new file sorting before it would
        // shift the index.
        listing.entries[1].size += 1; // the file is shorter than when it was listed
        // Must be registered before the write. Qt Test also fails the test if the message does not
        // come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot read"));
        const PackResult result = ProjectArchiver::write(listing, archive(), {});
        QCOMPARE(result.outcome, PackOutcome::failed);
        QVERIFY(result.unreadable ==
                (UnreadableEntry{"lib/empty.txt", UnreadableEntry::Reason::changed}));
        QVERIFY(!QFile::exists(archive()));
    }

    // Files larger than a piece are deflated in pieces joined into one stream;
    // the independent readers check every byte through the CRC.
    void largeFilesGoInPieces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("mostRatio"); // compressed size over size
        // 49 bytes repeated 75,000 times make 3,675,000 bytes. The next row needs at least two
        // pieces of it, since left() gives a shorter array when the text runs out.
        const QByteArray text =
            QByteArray("final widget = Text('hello', style: theme.body);\n").repeated(75'000);
        const qint64 piece = ProjectArchiver::pieceSize;
        QTest::newRow("text over several pieces") << "lib/big.dart" << text << 8 << 0.1;
        // The edge where the last piece is full and nothing remains after it.
        QTest::newRow("text of exactly two pieces")
            << "lib/two.dart" << text.left(2 * piece) << 8 << 0.1;
        // Deflate wraps data that does not shrink in stored blocks, with 5 bytes of header for at
        // most 65,535 bytes, so growth stays well under the 0.1 percent allowed. The method is
        // still 8, unlike that of the small lib/noise.bin.
        QTest::newRow("random data: stored blocks")
            << "assets/noise.bin" << incompressible(int(2.3 * piece)) << 8 << 1.001;
        // The change from random bytes to text falls 77 bytes into the second piece, so one piece
        // holds both kinds.
        QTest::newRow("random, then text")
            << "assets/mixed.bin" << incompressible(int(piece + 77)) + text << 8 << 0.5;
        QTest::newRow("already compressed: stored entry")
            << "assets/photo.jpg" << incompressible(int(1.5 * piece)) << 0 << 1.0;
    }
    // Packs one large file beside a small pubspec.yaml and checks progress, method, size and how
    // far it shrank.
    void largeFilesGoInPieces()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, method);
        QFETCH(double, mostRatio);
        const QString project = root_.filePath("pieces");
        // Clears what the row before left, which would otherwise be listed and counted in
        // totalBytes.
        QDir(project).removeRecursively();
        writeFile(project + "/pubspec.yaml", "name: pieces\n");
        writeFile(project + "/" + name, content);
        // Only the built-in rules apply, so files under assets/ are packed here, unlike in the
        // shared tree.
        const ProjectListing listing = ProjectListing::scan(project, IgnoreRules{}.withBuiltIns());
        // Holds the byte count of each report. For a file of exactly two pieces at least 2 + 1 = 3
        // are expected: two for its pieces and one for pubspec.yaml.
        QList<qint64> reported;
        ProjectArchiver::Options options;
        options.threads = 3;
        options.progress = [&](const PackProgress& progress) { reported << progress.bytesDone; };
        QCOMPARE(ProjectArchiver::write(listing, archive(), options).outcome, PackOutcome::ready);
        // Progress after every piece, never going back.
        QVERIFY(reported.size() >= content.size() / ProjectArchiver::pieceSize + 1);
        QVERIFY(std::is_sorted(reported.begin(), reported.end()));
        QCOMPARE(reported.last(), listing.totalBytes);

        QVERIFY(ZipInspector::unzipAccepts(archive()));
        const QJsonObject inspected = ZipInspector::inspect(archive());
        QVERIFY(inspected["ok"].toBool());
        const QJsonObject entry = inspected["entries"].toObject()[name].toObject();
        QCOMPARE(entry["method"].toInt(), method);
        QCOMPARE(entry["size"].toInteger(), content.size());
        // The 1000 bytes leave room for the ZIP headers and the pubspec.yaml entry, which the
        // ratio does not cover.
        QVERIFY(QFileInfo(archive()).size() <= content.size() * mostRatio + 1000);
    }

    // What a project folder may hold that is not a plain file: each is either
    // packed, skipped and listed, or named when it stops packing.
    void awkwardEntries_data()
    {
        // Picks the branch in awkwardEntries that creates the entry.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QList<SkippedEntry>>("skipped");
        // Name of the entry that must stop packing, or empty when an archive is expected.
        QTest::addColumn<QString>("unreadable");
        QTest::newRow("unreadable file") << "unreadable" << int(PackOutcome::failed)
                                         << QList<SkippedEntry>{} << "lib/secret.dart";
        QTest::newRow("unreadable folder") << "unreadable folder" << int(PackOutcome::failed)
                                           << QList<SkippedEntry>{} << "lib/private/";
        // Opening a pipe for reading would block until a writer came, so it has to be recognised
        // by type and left alone.
        QTest::newRow("named pipe")
            << "fifo" << int(PackOutcome::ready)
            << QList<SkippedEntry>{{"lib/pipe", SkippedEntry::Kind::namedPipe}} << "";
        QTest::newRow("socket") << "socket" << int(PackOutcome::ready)
                                << QList<SkippedEntry>{{"lib/agent.sock",
                                                        SkippedEntry::Kind::socket}}
                                << "";
        QTest::newRow("device") << "device" << int(PackOutcome::ready)
                                << QList<SkippedEntry>{{"lib/null", SkippedEntry::Kind::device}}
                                << "";
        QTest::newRow("symbolic-link loop")
            << "loop" << int(PackOutcome::ready)
            << QList<SkippedEntry>{{"lib/self", SkippedEntry::Kind::linkLoop}} << "";
        QTest::newRow("2 GiB sparse file")
            << "sparse" << int(PackOutcome::ready) << QList<SkippedEntry>{} << "";
    }
    // Builds a small project with one awkward entry, scans and packs it, then checks either the
    // entry named in the failure or the finished archive.
    void awkwardEntries()
    {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        QFETCH(QList<SkippedEntry>, skipped);
        QFETCH(QString, unreadable);
        const QString project = root_.filePath("awkward");
        QDir(project).removeRecursively();
        writeFile(project + "/pubspec.yaml", "name: awkward\n");
        writeFile(project + "/lib/main.dart", "void main() {}\n");
        const QByteArray lib = QFile::encodeName(project + "/lib");
        // 2,147,483,648 bytes, one more than a signed 32-bit integer holds. The LL suffix keeps
        // the shift itself from overflowing int.
        constexpr qint64 kSparseSize = 2LL << 30;
        if (kind == "unreadable") {
            writeFile(project + "/lib/secret.dart", "// keys\n", 0);
        } else if (kind == "unreadable folder") {
            // The file goes in first, since a folder of mode 0 can no longer be entered by an
            // ordinary user.
            writeFile(project + "/lib/private/key.dart", "// keys\n");
            QVERIFY(::chmod((lib + "/private").constData(), 0) == 0);
        } else if (kind == "fifo") {
            QVERIFY(::mkfifo((lib + "/pipe").constData(), 0644) == 0);
        } else if (kind == "socket") {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray path = lib + "/agent.sock";
            // Strictly less, because strcpy also writes the terminating zero into sun_path.
            QVERIFY(path.size() < int(sizeof address.sun_path));
            std::strcpy(address.sun_path, path.constData());
            // bind creates the socket file, and closing the descriptor does not remove it, so the
            // scan finds it with nobody listening.
            QVERIFY(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
            ::close(socket);
        } else if (kind == "device") {
            // Creating a device node takes privileges, so a link to an existing one is used; the
            // scan reports the type of its target.
            QVERIFY(QFile::link("/dev/null", project + "/lib/null"));
        } else if (kind == "loop") {
            QVERIFY(QFile::link(project + "/lib/self", project + "/lib/self"));
        } else if (kind == "sparse") {
            QFile sparse(project + "/lib/sparse.bin");
            // resize sets the length without writing data, so the file reads as zeros and need
            // take up hardly any disk space.
            QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(kSparseSize));
        }
        openToEveryone(project);
        // Lies inside the project under a name that the built-in rules exclude. Clearing the
        // folder at the start of a row removes it too.
        const QString archivePath = project + "/.app.zip";

        QList<PackProgress> reported;
        // The result and the listing are declared outside the block below because the checks after
        // it still use them.
        PackResult result;
        ProjectListing listing;
        {
            // Covers the scan and the write and ends with the block. Permission bits do not stop
            // root, so the rows with mode 0 depend on this work being done without that privilege.
            const UnprivilegedFileAccess unprivileged;
            if (kind.startsWith("unreadable"))
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot (read|list)"));
            listing = ProjectListing::scan(project, IgnoreRules{}.withBuiltIns());
            QCOMPARE(listing.skipped, skipped);
            ProjectArchiver::Options options;
            options.progress = [&](const PackProgress& progress) { reported << progress; };
            // When the scan has already met something unreadable, the archiver is not run and the
            // scan's entry goes into a failed result, so the checks below treat both sources
            // alike.
            result = listing.unreadable ? PackResult{PackOutcome::failed, listing.unreadable}
                                        : ProjectArchiver::write(listing, archivePath, options);
        }
        QCOMPARE(int(result.outcome), outcome);
        if (!unreadable.isEmpty()) {
            QVERIFY(result.unreadable ==
                    (UnreadableEntry{unreadable, UnreadableEntry::Reason::permissionDenied}));
            QVERIFY(!QFile::exists(archivePath));
            return;
        }
        QVERIFY(ZipInspector::unzipAccepts(archivePath));
        if (kind == "sparse") {
            // The bar moves all through the large file, not only when it ends.
            const auto during =
                std::count_if(reported.begin(), reported.end(), [](const PackProgress& progress) {
                    // Leaves out the reports at the start and at the end. Were the file four
                    // pieces long, those after the first three would count, hence the "- 1" below.
                    return progress.bytesDone > 0 && progress.bytesDone < kSparseSize;
                });
            QVERIFY(during >= kSparseSize / ProjectArchiver::pieceSize - 1);
            QCOMPARE(reported.last().bytesDone, listing.totalBytes);
            // Deflate shrinks zeros by about 1000 to 1, which brings 2 GiB to a little over 2 MB.
            QVERIFY(QFileInfo(archivePath).size() < 10'000'000);
        }
    }

    // The plain ZIP end record counts entries in 16 bits, so at most 65,535 fit; 65,600 entries
    // need the Zip64 records.
    void manyEntriesTakeTheZip64Form()
    {
        // Every entry reads the same empty file; only the names differ.
        const QString empty = root_.filePath("empty");
        writeFile(empty, {});
        ProjectListing listing;
        constexpr int kFiles = 65'600;
        for (int i = 0; i < kFiles; ++i)
            listing.entries.append(
                ProjectEntry{QString::number(i), empty, false, 0, kModified, 0644});
        // The listing is built by hand, so the count has to be set to agree with the entries.
        listing.fileCount = kFiles;
        QCOMPARE(ProjectArchiver::write(listing, archive(), {}).outcome, PackOutcome::ready);
        const QJsonObject inspected = ZipInspector::inspectDirectory(archive());
        QVERIFY(inspected["zip64"].toBool());
        QCOMPARE(inspected["count"].toInt(), kFiles);
    }
};

QTEST_GUILESS_MAIN(TestProjectArchive)
#include "tst_project_archive.moc"
