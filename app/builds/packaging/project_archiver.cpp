#include "builds/packaging/project_archiver.h"

#include "builds/builds_log.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <libdeflate.h>
#include <minizip/zip.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

constexpr int kCompressionLevel = 6;
// Files from this size on are deflated while they are written, in pieces,
// instead of whole in memory.
constexpr qint64 kStreamedFileSize = 64LL * 1024 * 1024;
// Bytes read ahead of the writer, at most (the entry the writer waits for is
// always read).
constexpr qint64 kReadAheadBytes = 256LL * 1024 * 1024;
constexpr qint64 kZip64Size = 0xFFFFFFFFLL;
constexpr std::size_t kStreamChunk = 1024 * 1024;
constexpr uLong kMadeByUnix = (3u << 8) | 30u;
constexpr uLong kUtf8NamesFlag = 1u << 11;

// An entry read and deflated (or kept as it is) by a worker.
struct PackedEntry {
    std::vector<unsigned char> data;
    bool deflated = false;
    quint32 crc = 0;
    bool readFailed = false;
};

bool readWholeFile(const QString& path, qint64 size, std::vector<unsigned char>& content)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    content.resize(static_cast<std::size_t>(size));
    const std::size_t read = size > 0 ? std::fread(content.data(), 1, content.size(), file) : 0;
    // The file must still end where it ended when the folder was listed.
    const bool complete = read == content.size() && std::fgetc(file) == EOF;
    std::fclose(file);
    return complete;
}

PackedEntry pack(const ProjectEntry& entry, libdeflate_compressor* compressor)
{
    PackedEntry packed;
    std::vector<unsigned char> content;
    if (!readWholeFile(entry.path, entry.size, content)) {
        packed.readFailed = true;
        return packed;
    }
    packed.crc = libdeflate_crc32(0, content.data(), content.size());
    if (!content.empty() && !ProjectArchiver::isAlreadyCompressed(entry.name)) {
        // Output that would not be smaller than the input is not kept.
        std::vector<unsigned char> deflated(content.size());
        const std::size_t size = libdeflate_deflate_compress(compressor, content.data(), content.size(),
                                                             deflated.data(), deflated.size());
        if (size > 0 && size < content.size()) {
            deflated.resize(size);
            packed.data = std::move(deflated);
            packed.deflated = true;
            return packed;
        }
    }
    packed.data = std::move(content);
    return packed;
}

// Follows where minizip writes and refuses to write past the limit.
struct CountingFile {
    zlib_filefunc64_def base;
    qint64 limit = 0;
    bool overLimit = false;
};

uLong ZCALLBACK countingWrite(voidpf opaque, voidpf stream, const void* buffer, uLong size)
{
    auto* file = static_cast<CountingFile*>(opaque);
    const qint64 end = static_cast<qint64>(file->base.ztell64_file(file->base.opaque, stream)) + size;
    if (end > file->limit) {
        file->overLimit = true;
        return 0;
    }
    return file->base.zwrite_file(file->base.opaque, stream, buffer, size);
}

voidpf ZCALLBACK countingOpen(voidpf opaque, const void* name, int mode)
{
    auto* file = static_cast<CountingFile*>(opaque);
    return file->base.zopen64_file(file->base.opaque, name, mode);
}

uLong ZCALLBACK countingRead(voidpf opaque, voidpf stream, void* buffer, uLong size)
{
    auto* file = static_cast<CountingFile*>(opaque);
    return file->base.zread_file(file->base.opaque, stream, buffer, size);
}

ZPOS64_T ZCALLBACK countingTell(voidpf opaque, voidpf stream)
{
    auto* file = static_cast<CountingFile*>(opaque);
    return file->base.ztell64_file(file->base.opaque, stream);
}

long ZCALLBACK countingSeek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* file = static_cast<CountingFile*>(opaque);
    return file->base.zseek64_file(file->base.opaque, stream, offset, origin);
}

int ZCALLBACK countingClose(voidpf opaque, voidpf stream)
{
    auto* file = static_cast<CountingFile*>(opaque);
    return file->base.zclose_file(file->base.opaque, stream);
}

int ZCALLBACK countingError(voidpf opaque, voidpf stream)
{
    auto* file = static_cast<CountingFile*>(opaque);
    return file->base.zerror_file(file->base.opaque, stream);
}

zip_fileinfo fileInfo(const ProjectEntry& entry)
{
    zip_fileinfo info{};
    const std::time_t modified = static_cast<std::time_t>(entry.modified);
    std::tm local{};
    localtime_r(&modified, &local);
    // DOS times start in 1980.
    if (local.tm_year < 80)
        local = std::tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    const uLong type = entry.isDirectory ? 0040000u : 0100000u;
    info.external_fa = ((type | entry.permissions) << 16) | (entry.isDirectory ? 0x10u : 0u);
    return info;
}

// The extended-timestamp extra field: the exact modification time.
std::vector<unsigned char> timestampField(qint64 modified)
{
    const quint32 seconds = static_cast<quint32>(std::clamp<qint64>(modified, 0, 0xFFFFFFFFLL));
    return {0x55, 0x54, 5, 0, 1, static_cast<unsigned char>(seconds), static_cast<unsigned char>(seconds >> 8),
            static_cast<unsigned char>(seconds >> 16), static_cast<unsigned char>(seconds >> 24)};
}

void putLittleEndian(QByteArray& bytes, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// minizip gives an archive of more than 65,535 entries no ZIP64 end record
// unless it is also larger than 4 GiB; readers then cannot know how many
// entries it holds. Puts the ZIP64 end record and its locator before the end
// record. False when the end record is not where it should be.
bool addZip64EndRecord(const QString& archivePath, qint64 entryCount)
{
    constexpr qint64 kEndRecordSize = 22;
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadWrite) || file.size() < kEndRecordSize + 20)
        return false;
    file.seek(file.size() - kEndRecordSize - 20);
    const QByteArray tail = file.read(kEndRecordSize + 20);
    const QByteArray end = tail.right(kEndRecordSize);
    if (!end.startsWith("PK\x05\x06"))
        return false;
    if (tail.startsWith("PK\x06\x07"))
        return true; // written already, the archive being that large
    const auto read32 = [&end](int at) {
        quint64 value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<quint8>(end[at + i]);
        return value;
    };
    const quint64 directorySize = read32(12);
    const quint64 directoryOffset = read32(16);
    const quint64 recordOffset = static_cast<quint64>(file.size() - kEndRecordSize);

    QByteArray records;
    records.append("PK\x06\x06", 4);
    putLittleEndian(records, 44, 8);
    putLittleEndian(records, kMadeByUnix, 2);
    putLittleEndian(records, 45, 2);
    putLittleEndian(records, 0, 4);
    putLittleEndian(records, 0, 4);
    putLittleEndian(records, static_cast<quint64>(entryCount), 8);
    putLittleEndian(records, static_cast<quint64>(entryCount), 8);
    putLittleEndian(records, directorySize, 8);
    putLittleEndian(records, directoryOffset, 8);
    records.append("PK\x06\x07", 4);
    putLittleEndian(records, 0, 4);
    putLittleEndian(records, recordOffset, 8);
    putLittleEndian(records, 1, 4);
    records.append(end.left(8));
    putLittleEndian(records, 0xFFFF, 2);
    putLittleEndian(records, 0xFFFF, 2);
    records.append(end.mid(12));
    file.seek(static_cast<qint64>(recordOffset));
    return file.write(records) == records.size() && file.flush();
}

// Hands entries from the workers to the writer, in listing order.
class PackQueue {
public:
    explicit PackQueue(std::vector<int> jobs) : jobs_(std::move(jobs)), done_(jobs_.size()) {}

    int jobCount() const { return static_cast<int>(jobs_.size()); }
    int entryOf(int job) const { return jobs_[static_cast<std::size_t>(job)]; }

    // The next job to work on, once its bytes fit into the read-ahead; -1 when
    // there is none left or the work was stopped.
    int take(const QList<ProjectEntry>& entries)
    {
        std::unique_lock lock(mutex_);
        if (stopped_ || next_ >= jobCount())
            return -1;
        const int job = next_++;
        const qint64 size = entries[entryOf(job)].size;
        ready_.wait(lock, [&] { return stopped_ || job == consumed_ || readAhead_ + size <= kReadAheadBytes; });
        if (stopped_)
            return -1;
        readAhead_ += size;
        return job;
    }

    void finish(int job, PackedEntry packed)
    {
        const std::lock_guard lock(mutex_);
        done_[static_cast<std::size_t>(job)] = std::move(packed);
        ready_.notify_all();
    }

    // Waits for the job's entry; none once stopped.
    std::optional<PackedEntry> await(int job, const QList<ProjectEntry>& entries)
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return stopped_ || done_[static_cast<std::size_t>(job)].has_value(); });
        if (stopped_)
            return std::nullopt;
        PackedEntry packed = std::move(*done_[static_cast<std::size_t>(job)]);
        done_[static_cast<std::size_t>(job)].reset();
        readAhead_ -= entries[entryOf(job)].size;
        consumed_ = job + 1;
        ready_.notify_all();
        return packed;
    }

    void stop()
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        ready_.notify_all();
    }

private:
    std::vector<int> jobs_;
    std::vector<std::optional<PackedEntry>> done_;
    std::mutex mutex_;
    std::condition_variable ready_;
    int next_ = 0;
    int consumed_ = 0;
    qint64 readAhead_ = 0;
    bool stopped_ = false;
};

class ArchiveWriter {
public:
    ArchiveWriter(const ProjectListing& listing, const ProjectArchiver::Options& options)
        : listing_(listing), options_(options)
    {
        progress_.fileCount = listing.fileCount;
        progress_.totalBytes = listing.totalBytes;
    }

    PackOutcome write(const QString& archivePath)
    {
        counting_.limit = options_.limit;
        fill_fopen64_filefunc(&counting_.base);
        zlib_filefunc64_def functions{countingOpen, countingRead,  countingWrite, countingTell,
                                      countingSeek, countingClose, countingError, &counting_};
        const QByteArray path = QFile::encodeName(archivePath);
        QFile::remove(archivePath);
        zip_ = zipOpen2_64(path.constData(), APPEND_STATUS_CREATE, nullptr, &functions);
        if (!zip_) {
            qCWarning(lcBuilds).noquote() << "Cannot create" << archivePath;
            return PackOutcome::failed;
        }

        std::vector<int> jobs;
        for (int i = 0; i < listing_.entries.size(); ++i) {
            const ProjectEntry& entry = listing_.entries[i];
            if (!entry.isDirectory && entry.size < kStreamedFileSize)
                jobs.push_back(i);
        }
        PackQueue queue(std::move(jobs));
        const int threads = options_.threads > 0 ? options_.threads : std::max(1, QThread::idealThreadCount());
        std::vector<std::thread> workers;
        for (int i = 0; i < std::min(threads, queue.jobCount()); ++i)
            workers.emplace_back([this, &queue] { work(queue); });

        PackOutcome outcome = writeEntries(queue);
        queue.stop();
        for (std::thread& worker : workers)
            worker.join();

        const int closed = zipClose(zip_, nullptr);
        if (outcome == PackOutcome::ready && closed != ZIP_OK)
            outcome = counting_.overLimit ? PackOutcome::tooLarge : PackOutcome::failed;
        if (outcome == PackOutcome::ready && listing_.entries.size() >= 0xFFFF) {
            if (!addZip64EndRecord(archivePath, listing_.entries.size()))
                outcome = PackOutcome::failed;
            else if (QFileInfo(archivePath).size() > options_.limit)
                outcome = PackOutcome::tooLarge;
        }
        if (outcome != PackOutcome::ready)
            QFile::remove(archivePath);
        return outcome;
    }

private:
    bool cancelled() const { return options_.cancel && options_.cancel->load(std::memory_order_relaxed); }

    void work(PackQueue& queue)
    {
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(kCompressionLevel);
        for (int job = queue.take(listing_.entries); job >= 0 && !cancelled(); job = queue.take(listing_.entries))
            queue.finish(job, pack(listing_.entries[queue.entryOf(job)], compressor));
        libdeflate_free_compressor(compressor);
    }

    PackOutcome writeEntries(PackQueue& queue)
    {
        int job = 0;
        for (const ProjectEntry& entry : listing_.entries) {
            if (cancelled())
                return PackOutcome::cancelled;
            bool written = false;
            if (entry.isDirectory) {
                written = open(entry, 0, 0, true, false) && zipCloseFileInZipRaw64(zip_, 0, 0) == ZIP_OK;
            } else if (entry.size >= kStreamedFileSize) {
                written = writeStreamed(entry);
            } else {
                const std::optional<PackedEntry> packed = queue.await(job++, listing_.entries);
                if (!packed)
                    return PackOutcome::cancelled;
                if (packed->readFailed) {
                    qCWarning(lcBuilds).noquote() << "Cannot read" << entry.path;
                    return PackOutcome::failed;
                }
                written = writeRaw(entry, *packed);
            }
            if (!written)
                return counting_.overLimit ? PackOutcome::tooLarge : PackOutcome::failed;
            if (!entry.isDirectory) {
                ++progress_.filesDone;
                progress_.bytesDone += entry.size;
                if (options_.progress)
                    options_.progress(progress_);
            }
        }
        return cancelled() ? PackOutcome::cancelled : PackOutcome::ready;
    }

    bool open(const ProjectEntry& entry, int method, int level, bool raw, bool zip64)
    {
        const zip_fileinfo info = fileInfo(entry);
        const std::vector<unsigned char> local = timestampField(entry.modified);
        const QByteArray name = entry.name.toUtf8();
        return zipOpenNewFileInZip4_64(zip_, name.constData(), &info, local.data(), local.size(), local.data(),
                                       local.size(), nullptr, method, level, raw ? 1 : 0, -MAX_WBITS,
                                       MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, kUtf8NamesFlag,
                                       zip64 ? 1 : 0) == ZIP_OK;
    }

    bool writeRaw(const ProjectEntry& entry, const PackedEntry& packed)
    {
        if (!open(entry, packed.deflated ? Z_DEFLATED : 0, kCompressionLevel, true, false))
            return false;
        if (!packed.data.empty() &&
            zipWriteInFileInZip(zip_, packed.data.data(), static_cast<unsigned>(packed.data.size())) != ZIP_OK)
            return false;
        return zipCloseFileInZipRaw64(zip_, static_cast<ZPOS64_T>(entry.size), packed.crc) == ZIP_OK;
    }

    // A large file, deflated (or stored) piece by piece while it is written.
    bool writeStreamed(const ProjectEntry& entry)
    {
        std::FILE* file = std::fopen(QFile::encodeName(entry.path).constData(), "rb");
        if (!file) {
            qCWarning(lcBuilds).noquote() << "Cannot read" << entry.path;
            return false;
        }
        const bool store = ProjectArchiver::isAlreadyCompressed(entry.name);
        bool ok = open(entry, store ? 0 : Z_DEFLATED, kCompressionLevel, false, entry.size >= kZip64Size);
        std::vector<unsigned char> buffer(kStreamChunk);
        while (ok && !cancelled()) {
            const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), file);
            if (read == 0)
                break;
            ok = zipWriteInFileInZip(zip_, buffer.data(), static_cast<unsigned>(read)) == ZIP_OK;
        }
        ok = ok && !std::ferror(file);
        std::fclose(file);
        return zipCloseFileInZip(zip_) == ZIP_OK && ok;
    }

    const ProjectListing& listing_;
    const ProjectArchiver::Options& options_;
    CountingFile counting_;
    zipFile zip_ = nullptr;
    PackProgress progress_;
};

} // namespace

PackOutcome ProjectArchiver::write(const ProjectListing& listing, const QString& archivePath, const Options& options)
{
    ArchiveWriter writer(listing, options);
    return writer.write(archivePath);
}

bool ProjectArchiver::isAlreadyCompressed(const QString& name)
{
    static const QStringList suffixes = {
        QStringLiteral(".png"), QStringLiteral(".jpg"),  QStringLiteral(".jpeg"), QStringLiteral(".gif"),
        QStringLiteral(".webp"), QStringLiteral(".zip"), QStringLiteral(".jar"),  QStringLiteral(".gz"),
        QStringLiteral(".xz"),  QStringLiteral(".bz2"),  QStringLiteral(".woff"), QStringLiteral(".woff2"),
        QStringLiteral(".mp3"), QStringLiteral(".mp4"),  QStringLiteral(".mov")};
    for (const QString& suffix : suffixes) {
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
