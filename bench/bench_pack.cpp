// Packing benchmark: the client's packer against Info-ZIP "zip -r -6" on the
// same files, in one run, over two trees: a Flutter-like project (sources,
// compressible and incompressible assets, a large build/ and .dart_tool/ that
// the rules leave out) and a small Flutter project holding seven 60 MiB files
// of random data. It also follows the client's resident memory while it packs.
//
//   bench_pack [--folder DIR] [--keep FILE] [--runs N]
//
// --folder packs DIR instead of the generated Flutter-like project. The line
// before the last is "pack memory growth M MiB": the most the process grew
// above its size before packing began, over every run of both trees. The last
// line printed is "pack speed ratio R size ratio S": R is zip's time over ours,
// S our archive's size over zip's, both over the two trees together.

#include "builds/packaging/ignore_rules.h"
#include "builds/packaging/project_archiver.h"
#include "builds/packaging/project_listing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

// Vocabulary for the generated text. Because source() and data() draw from so few words, their
// output repeats heavily and compresses well, unlike the output of noise().
const QStringList kWords = {
    "final",   "const",      "return",  "Widget",     "build",  "context",   "child",   "children",
    "padding", "EdgeInsets", "State",   "setState",   "async",  "await",     "Future",  "String",
    "int",     "double",     "List",    "Map",        "value",  "onPressed", "Text",    "Column",
    "Row",     "Container",  "theme",   "color",      "Colors", "import",    "package", "override",
    "void",    "class",      "extends", "super",      "key",    "this",      "if",      "else",
    "null",    "true",       "false",   "controller", "stream"};

// Writes synthetic files below one root and keeps a running count of files and bytes for the
// summary line. All content comes from one random stream, so adding, removing or reordering calls
// changes the content of every random file written afterwards.
class TreeGenerator {
public:
    explicit TreeGenerator(const QString& root)
        : root_(root)
    {
    }

    qint64 bytes() const { return bytes_; }
    int files() const { return files_; }

    void write(const QString& relative, const QByteArray& content)
    {
        const QString path = root_ + '/' + relative;
        // Creates the missing parent directories, the root included, so callers can pass nested
        // paths in any order without preparing the tree.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(content);
        bytes_ += content.size();
        ++files_;
    }

    // Dart-like source text: lines of words and numbers.
    QByteArray source(int size)
    {
        QByteArray text;
        text.reserve(size + 100);
        // The length is checked only between lines, so the text ends on a whole line and usually
        // runs a little past size. write() counts the real length, not the requested one.
        while (text.size() < size) {
            const int indent = random_.bounded(5) * 2;
            text.append(indent, ' ');
            // bounded(8) yields 0 to 7, so a line has 2 to 9 words.
            const int words = 2 + random_.bounded(8);
            for (int i = 0; i < words; ++i) {
                text.append(kWords[random_.bounded(kWords.size())].toUtf8());
                // About one word in six gets a number from 0 to 999 stuck to it, as in "child417",
                // so that the text isn't made purely of repeated words.
                text.append(random_.bounded(6) == 0 ? QByteArray::number(random_.bounded(1000))
                                                    : QByteArray());
                text.append(i + 1 < words ? " " : ";\n");
            }
        }
        return text;
    }

    // JSON-like data: keys repeat, values vary.
    QByteArray data(int size)
    {
        QByteArray text = "[\n";
        while (text.size() < size) {
            text.append("  {\"id\": " + QByteArray::number(random_.generate() % 100000) +
                        ", \"name\": \"" + kWords[random_.bounded(kWords.size())].toUtf8() +
                        "\", \"score\": " +
                        QByteArray::number(random_.generateDouble() * 100, 'f', 3) + "},\n");
        }
        return text + "]\n";
    }

    // Random bytes that deflate can't shrink, standing in for media that is already compressed.
    // The buffer is filled as 32-bit values, so size should be a multiple of 4: with 10, only 8
    // bytes would be random and the last 2 would stay zero.
    QByteArray noise(int size)
    {
        QByteArray bytes(size, '\0');
        random_.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
        return bytes;
    }

    // A file of random data, written a mebibyte at a time.
    void writeNoise(const QString& relative, qint64 size)
    {
        const QString path = root_ + '/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        // Each pass makes a fresh block of at most 1 MiB, and the last one takes what is left. A
        // 60 MiB file therefore takes 60 passes and never sits in memory whole.
        for (qint64 written = 0; written < size; written += 1 << 20)
            file.write(noise(static_cast<int>(std::min<qint64>(1 << 20, size - written))));
        bytes_ += size;
        ++files_;
    }

private:
    QString root_;
    // The fixed seed gives every generator the same random sequence, so separate runs of the
    // benchmark can be compared with each other.
    QRandomGenerator random_{20261215};
    qint64 bytes_ = 0;
    int files_ = 0;
};

void generateFlutterLike(const QString& root)
{
    TreeGenerator tree(root);
    tree.write("pubspec.yaml", "name: bench_app\nversion: 1.0.0+1\n");
    // The modulo on i spreads the files over 60 directories of 50 each. Sizes asked for rise from
    // 4000 to 6999 bytes, since i stays below 9000.
    for (int i = 0; i < 3000; ++i)
        tree.write(QString("lib/src/feature%1/widget_%2.dart").arg(i % 60).arg(i),
                   tree.source(4000 + i % 9000));
    for (int i = 0; i < 1200; ++i)
        tree.write(QString("test/unit_%1_test.dart").arg(i), tree.source(3000));
    for (int i = 0; i < 250; ++i)
        tree.write(QString("assets/images/img_%1.png").arg(i), tree.noise(120000 + i * 500));
    for (int i = 0; i < 40; ++i)
        tree.write(QString("assets/fonts/font_%1.woff2").arg(i), tree.noise(90000));
    for (int i = 0; i < 120; ++i)
        tree.write(QString("assets/data/set_%1.json").arg(i), tree.data(150000));
    for (int i = 0; i < 30; ++i)
        tree.write(QString("assets/raw/blob_%1.bin").arg(i), tree.noise(400000));
    for (int i = 0; i < 1500; ++i)
        tree.write(QString("ios/Pods/Lib%1/Source_%2.m").arg(i % 40).arg(i), tree.source(6000));
    for (int i = 0; i < 1200; ++i)
        tree.write(QString("android/app/src/main/res/f_%1.xml").arg(i), tree.data(2500));
    // These 50 MB of noise, and the .dart_tool files after them, are there to be skipped. If a
    // packer took them in, its time and archive size would rise sharply.
    for (int i = 0; i < 2000; ++i)
        tree.write(QString("build/ios/intermediates/obj_%1.o").arg(i), tree.noise(25000));
    for (int i = 0; i < 1500; ++i)
        tree.write(QString(".dart_tool/cache/entry_%1.dill").arg(i), tree.source(9000));
    std::printf("generated %d files, %.1f MB in %s\n", tree.files(), tree.bytes() / 1e6,
                qPrintable(root));
}

// A small Flutter project with seven large files of random data.
void generateLargeFiles(const QString& root)
{
    TreeGenerator tree(root);
    tree.write("pubspec.yaml", "name: media_app\nversion: 2.1.0+7\n");
    for (int i = 0; i < 60; ++i)
        tree.write(QString("lib/screens/screen_%1.dart").arg(i), tree.source(3000 + i * 100));
    for (int i = 0; i < 20; ++i)
        tree.write(QString("assets/icons/icon_%1.png").arg(i), tree.noise(8000));
    for (int i = 0; i < 7; ++i)
        tree.writeNoise(QString("assets/media/recording_%1.bin").arg(i), 60LL << 20);
    std::printf("generated %d files, %.1f MB in %s\n", tree.files(), tree.bytes() / 1e6,
                qPrintable(root));
}

// Resident memory in KiB, as /proc/self/status gives it ("VmRSS" now, "VmHWM"
// at its peak since the last reset).
qint64 residentKiB(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/status");
    for (const QByteArray& line : status.readAll().split('\n')) {
        // For "VmRSS" the line looks like "VmRSS:    51200 kB". Skipping the name and one more
        // character drops the colon, trimming drops the padding, and the first piece before a
        // space is the number, 51200.
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLongLong();
    }
    qFatal("no %s in /proc/self/status", field);
}

// Writing 5 to clear_refs makes Linux set VmHWM back to the current resident size. Without it the
// peak would still include whatever the process used earlier, such as while generating the trees.
void resetPeakResident()
{
    QFile clearRefs("/proc/self/clear_refs");
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        qFatal("cannot reset the peak resident size");
}

// Takes the list by value so that sorting leaves the caller's order alone. The list must not be
// empty. With an even count the upper of the two middle values is returned: for 4 runs, the third
// smallest.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double packOurs(const QString& folder, const QString& archive, qint64& size)
{
    QElapsedTimer timer;
    timer.start();
    // Reading the rules and scanning the folder fall inside the timed span, because zip's time
    // also includes walking the tree.
    const ProjectListing listing =
        ProjectListing::scan(folder, IgnoreRules::read(folder)->withBuiltIns());
    ProjectArchiver::Options options;
    // Set to the largest qint64 so that the size of a tree doesn't get in the way of measuring it.
    options.limit = std::numeric_limits<qint64>::max();
    if (ProjectArchiver::write(listing, archive, options).outcome != PackOutcome::ready)
        qFatal("packing failed");
    const double seconds = timer.nsecsElapsed() / 1e9;
    size = QFileInfo(archive).size();
    return seconds;
}

double packZip(const QString& folder, const QStringList& included, const QString& archive,
               qint64& size)
{
    // zip updates an archive that already exists instead of starting afresh, so a leftover from
    // the previous run would change the work being timed. Removing it happens before the timer
    // starts.
    QFile::remove(archive);
    QProcess zip;
    // The included names are relative to the folder, so zip has to run there. For the same reason
    // the archive path must be absolute, or it would be resolved inside the folder being packed.
    zip.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    zip.start("zip", QStringList{"-r", "-6", "-q", archive} + included);
    // -1 waits without a time limit, as large trees can outlast the default of 30 seconds. A zip
    // that can't be started also ends up here, since the wait then returns false.
    if (!zip.waitForFinished(-1) || zip.exitCode() != 0)
        qFatal("zip failed: %s", zip.readAllStandardError().constData());
    const double seconds = timer.nsecsElapsed() / 1e9;
    size = QFileInfo(archive).size();
    return seconds;
}

// The top-level entries that zip gets: those the client's rules take.
QStringList includedByRules(const QString& folder)
{
    const std::optional<IgnoreRules> rules = IgnoreRules::read(folder);
    if (!rules)
        qFatal("cannot read the ignore file of %s", qPrintable(folder));
    const IgnoreRules all = rules->withBuiltIns();
    QStringList included;
    // Hidden entries have to be asked for explicitly, otherwise dot files and dot directories
    // would be missing from zip's input. Only top-level names are tested against the rules; below
    // an included directory, zip -r takes everything.
    for (const QString& name : QDir(folder).entryList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        const bool directory = QFileInfo(folder + '/' + name).isDir();
        if (!(directory ? all.excludesDirectory(name) : all.excludesFile(name)))
            included << name;
    }
    return included;
}

// One tree's times and sizes, the medians of its runs.
struct TreeResult {
    double ourTime = 0;
    double zipTime = 0;
    qint64 ourSize = 0;
    qint64 zipSize = 0;
};

TreeResult measure(const QString& name, const QString& folder, const QString& workDir, int runs,
                   const QString& keep)
{
    // This listing only supplies the counts printed below. Each timed run scans the folder again
    // for itself.
    const ProjectListing listing =
        ProjectListing::scan(folder, IgnoreRules::read(folder)->withBuiltIns());
    std::printf("%s: packing %d files, %.1f MB (threads: %d)\n", qPrintable(name),
                listing.fileCount, listing.totalBytes / 1e6, QThread::idealThreadCount());
    const QStringList included = includedByRules(folder);
    const QString ours = workDir + "/ours.zip";
    const QString theirs = workDir + "/zip.zip";
    TreeResult result;
    packOurs(folder, ours, result.ourSize); // warms the page cache for both
    QList<double> ourTimes;
    QList<double> zipTimes;
    // The two packers take turns within each run, so a slow spell on the machine tends to affect
    // both rather than just one.
    for (int run = 0; run < runs; ++run) {
        ourTimes << packOurs(folder, ours, result.ourSize);
        zipTimes << packZip(folder, included, theirs, result.zipSize);
        std::printf("%s run %d: client %.3f s, zip %.3f s\n", qPrintable(name), run + 1,
                    ourTimes.last(), zipTimes.last());
    }
    if (!keep.isEmpty()) {
        // QFile::copy refuses to overwrite an existing file, so an earlier copy has to go first.
        // The copy must also be made before our archive is deleted below.
        QFile::remove(keep);
        QFile::copy(ours, keep);
    }
    QFile::remove(ours);
    QFile::remove(theirs);
    // Only the times are medians. The sizes were overwritten by each run, so they are those of the
    // last one.
    result.ourTime = median(ourTimes);
    result.zipTime = median(zipTimes);
    std::printf("%s client: %.3f s, %lld bytes\n", qPrintable(name), result.ourTime,
                static_cast<long long>(result.ourSize));
    std::printf("%s zip -r -6: %.3f s, %lld bytes (ratio %.2f)\n", qPrintable(name), result.zipTime,
                static_cast<long long>(result.zipSize), result.zipTime / result.ourTime);
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString folder;
    QString keep;
    int runs = 3;
    const QStringList arguments = app.arguments();
    // Arguments are read in pairs of option and value. An unknown option is skipped along with its
    // value, and a last option without a value is ignored.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--folder")
            folder = arguments[i + 1];
        else if (arguments[i] == "--keep")
            keep = arguments[i + 1];
        else if (arguments[i] == "--runs")
            runs = std::max(1, arguments[i + 1].toInt());
    }

    // Holds the generated trees and both archives, and deletes them when main returns. It must
    // therefore outlive both measure() calls.
    QTemporaryDir work;
    if (folder.isEmpty()) {
        folder = work.filePath("bench_app");
        generateFlutterLike(folder);
    }
    folder = QFileInfo(folder).absoluteFilePath();
    const QString large = work.filePath("media_app");
    generateLargeFiles(large);

    // Both trees exist by now, so memory still held from generating them belongs to the baseline
    // and isn't counted as growth. The peak is reset right after this reading so that both start
    // from the same point.
    const qint64 before = residentKiB("VmRSS");
    resetPeakResident();
    const TreeResult first = measure("flutter-like", folder, work.path(), runs, keep);
    // No keep path is passed here, since this archive would otherwise replace the one kept from
    // the first tree.
    const TreeResult second = measure("large files", large, work.path(), runs, {});
    // This covers our own process only. zip runs as a child process, so its memory doesn't count.
    const qint64 peak = residentKiB("VmHWM");

    // Times and sizes are added up before dividing, so the slower or larger tree weighs more. With
    // 1 s and 4 s for us against 4 s and 8 s for zip, the ratio is 12 / 5 = 2.40, not the mean of
    // 4 and 2.
    const double ourTime = first.ourTime + second.ourTime;
    const double zipTime = first.zipTime + second.zipTime;
    const qint64 ourSize = first.ourSize + second.ourSize;
    const qint64 zipSize = first.zipSize + second.zipSize;
    std::printf("resident before packing %.1f MiB, peak while packing %.1f MiB\n", before / 1024.0,
                peak / 1024.0);
    // The values are in KiB, so 51200 before and 71680 at the peak print as 20.0 MiB. A peak below
    // the baseline prints as 0.
    std::printf("pack memory growth %.1f MiB\n", std::max<qint64>(0, peak - before) / 1024.0);
    // A speed ratio above 1 means the client was faster than zip; a size ratio below 1 means its
    // archives were smaller.
    std::printf("pack speed ratio %.2f size ratio %.3f\n", zipTime / ourTime,
                static_cast<double>(ourSize) / static_cast<double>(zipSize));
    return 0;
}
