// Packing benchmark: the client's packer against Info-ZIP "zip -r -6" on the
// same files, in one run. Without --folder it generates a Flutter-like
// project (sources, compressible and incompressible assets, a large build/
// and .dart_tool/ that the rules leave out).
//
//   bench_pack [--folder DIR] [--keep FILE] [--runs N]
//
// The last line printed is "pack speed ratio R size ratio S": R is zip's time
// over ours, S our archive's size over zip's.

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

const QStringList kWords = {
    "final",   "const",    "return",  "Widget",   "build",     "context", "child",    "children", "padding",
    "EdgeInsets", "State", "setState", "async",   "await",     "Future",  "String",   "int",      "double",
    "List",    "Map",      "value",   "onPressed", "Text",     "Column",  "Row",      "Container", "theme",
    "color",   "Colors",   "import",  "package",  "override",  "void",    "class",    "extends",  "super",
    "key",     "this",     "if",      "else",     "null",      "true",    "false",    "controller", "stream"};

class TreeGenerator {
public:
    explicit TreeGenerator(const QString& root) : root_(root) {}

    qint64 bytes() const { return bytes_; }
    int files() const { return files_; }

    void write(const QString& relative, const QByteArray& content)
    {
        const QString path = root_ + '/' + relative;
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
        while (text.size() < size) {
            const int indent = random_.bounded(5) * 2;
            text.append(indent, ' ');
            const int words = 2 + random_.bounded(8);
            for (int i = 0; i < words; ++i) {
                text.append(kWords[random_.bounded(kWords.size())].toUtf8());
                text.append(random_.bounded(6) == 0 ? QByteArray::number(random_.bounded(1000)) : QByteArray());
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
            text.append("  {\"id\": " + QByteArray::number(random_.generate() % 100000) + ", \"name\": \"" +
                        kWords[random_.bounded(kWords.size())].toUtf8() + "\", \"score\": " +
                        QByteArray::number(random_.generateDouble() * 100, 'f', 3) + "},\n");
        }
        return text + "]\n";
    }

    QByteArray noise(int size)
    {
        QByteArray bytes(size, '\0');
        random_.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
        return bytes;
    }

private:
    QString root_;
    QRandomGenerator random_{20261215};
    qint64 bytes_ = 0;
    int files_ = 0;
};

void generate(const QString& root)
{
    TreeGenerator tree(root);
    tree.write("pubspec.yaml", "name: bench_app\nversion: 1.0.0+1\n");
    for (int i = 0; i < 3000; ++i)
        tree.write(QString("lib/src/feature%1/widget_%2.dart").arg(i % 60).arg(i), tree.source(4000 + i % 9000));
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
    for (int i = 0; i < 2000; ++i)
        tree.write(QString("build/ios/intermediates/obj_%1.o").arg(i), tree.noise(25000));
    for (int i = 0; i < 1500; ++i)
        tree.write(QString(".dart_tool/cache/entry_%1.dill").arg(i), tree.source(9000));
    std::printf("generated %d files, %.1f MB in %s\n", tree.files(), tree.bytes() / 1e6, qPrintable(root));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double packOurs(const QString& folder, const QString& archive, qint64& size)
{
    QElapsedTimer timer;
    timer.start();
    const ProjectListing listing = ProjectListing::scan(folder, IgnoreRules::read(folder)->withBuiltIns());
    ProjectArchiver::Options options;
    options.limit = std::numeric_limits<qint64>::max();
    if (ProjectArchiver::write(listing, archive, options) != PackOutcome::ready)
        qFatal("packing failed");
    const double seconds = timer.nsecsElapsed() / 1e9;
    size = QFileInfo(archive).size();
    return seconds;
}

double packZip(const QString& folder, const QStringList& included, const QString& archive, qint64& size)
{
    QFile::remove(archive);
    QProcess zip;
    zip.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    zip.start("zip", QStringList{"-r", "-6", "-q", archive} + included);
    if (!zip.waitForFinished(-1) || zip.exitCode() != 0)
        qFatal("zip failed: %s", zip.readAllStandardError().constData());
    const double seconds = timer.nsecsElapsed() / 1e9;
    size = QFileInfo(archive).size();
    return seconds;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString folder;
    QString keep;
    int runs = 3;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--folder")
            folder = arguments[i + 1];
        else if (arguments[i] == "--keep")
            keep = arguments[i + 1];
        else if (arguments[i] == "--runs")
            runs = std::max(1, arguments[i + 1].toInt());
    }

    QTemporaryDir work;
    if (folder.isEmpty()) {
        folder = work.filePath("bench_app");
        generate(folder);
    }
    folder = QFileInfo(folder).absoluteFilePath();
    const std::optional<IgnoreRules> rules = IgnoreRules::read(folder);
    if (!rules)
        qFatal("cannot read the ignore file");

    // zip gets the same top-level entries the client's rules take.
    QStringList included;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                      QDir::Name)) {
        const bool directory = QFileInfo(folder + '/' + name).isDir();
        const IgnoreRules all = rules->withBuiltIns();
        if (!(directory ? all.excludesDirectory(name) : all.excludesFile(name)))
            included << name;
    }
    const ProjectListing listing = ProjectListing::scan(folder, rules->withBuiltIns());
    std::printf("packing %d files, %.1f MB (threads: %d)\n", listing.fileCount, listing.totalBytes / 1e6,
                QThread::idealThreadCount());

    const QString ours = work.filePath("ours.zip");
    const QString theirs = work.filePath("zip.zip");
    qint64 ourSize = 0;
    qint64 zipSize = 0;
    packOurs(folder, ours, ourSize); // warms the page cache for both
    QList<double> ourTimes;
    QList<double> zipTimes;
    for (int run = 0; run < runs; ++run) {
        ourTimes << packOurs(folder, ours, ourSize);
        zipTimes << packZip(folder, included, theirs, zipSize);
        std::printf("run %d: client %.3f s, zip %.3f s\n", run + 1, ourTimes.last(), zipTimes.last());
    }
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(ours, keep);
    }
    const double ourTime = median(ourTimes);
    const double zipTime = median(zipTimes);
    std::printf("client: %.3f s, %lld bytes\n", ourTime, static_cast<long long>(ourSize));
    std::printf("zip -r -6: %.3f s, %lld bytes\n", zipTime, static_cast<long long>(zipSize));
    std::printf("pack speed ratio %.2f size ratio %.3f\n", zipTime / ourTime,
                static_cast<double>(ourSize) / static_cast<double>(zipSize));
    return 0;
}
