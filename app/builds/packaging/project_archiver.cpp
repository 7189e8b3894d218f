/*
 * Turns a project listing into a zip archive with several reading threads and one writing thread.
 * The listing is cut into jobs; workers take them from a shared queue, read and compress the bytes
 * and hand the results back, while the calling thread takes the results in listing order and
 * passes them to minizip as ready-made data. The queue's mutex and condition variable are the
 * meeting point of both sides, and its budget keeps workers from running far ahead. The writer
 * must stop the queue before joining the workers, and close the zip before the end record can be
 * completed or the file deleted.
 */
#include "builds/packaging/project_archiver.h"

#include "builds/builds_log.h"
#include "builds/packaging/piece_deflater.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <fcntl.h>
#include <libdeflate.h>
#include <minizip/zip.h>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// The largest value a 32-bit zip size field can hold; in ZIP64 it also marks "look in the extra
// field".
constexpr qint64 kZip64Size = 0xFFFFFFFFLL;
// What a piece costs the read-ahead besides its bytes, so that many empty
// files do not queue up without bound.
constexpr qint64 kPieceOverhead = 4096;
// High byte 3 means Unix, which tells readers that the upper half of the external attributes holds
// mode bits; low byte 30 is version 3.0 of the format.
constexpr uLong kMadeByUnix = (3u << 8) | 30u;
// General purpose bit 11 declares the entry name to be UTF-8, matching the toUtf8() in open().
constexpr uLong kUtf8NamesFlag = 1u << 11;

// A part of a file that one worker reads and deflates.
struct PackJob {
    // Index into the listing's entries, not into the job list.
    int entry = 0;
    qint64 offset = 0;
    qint64 length = 0;
    bool whole = false; // the file in one piece
    bool last = false;  // the file's last piece

    // An empty file costs 4,096 and a full piece 1,048,576 + 4,096 = 1,052,672, so one thread's
    // share of 8,388,608 admits 7 full pieces or 2,048 empty files.
    qint64 cost() const { return length + kPieceOverhead; }
};

// A piece read and deflated (or kept as it is) by a worker.
struct PackedPiece {
    // Belongs to the piece alone, so it can be moved through the queue without sharing a worker's
    // buffer.
    std::vector<unsigned char> data;
    bool deflated = false; // a whole file only: whether `data` is deflated
    // Taken over the content as read, before deflating, because zip checksums describe the
    // uncompressed bytes.
    quint32 crc = 0;
    // When set, the other members keep their defaults and must not be written.
    std::optional<UnreadableEntry::Reason> failure;
};

// Reads the piece; the file must still end where it ended when the folder was
// listed.
std::optional<UnreadableEntry::Reason> readPiece(const ProjectEntry& entry, const PackJob& job,
                                                 std::vector<unsigned char>& content)
{
    // Each job opens the file for itself, so workers on the same file share no descriptor or file
    // position.
    const int file = ::open(QFile::encodeName(entry.path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return UnreadableEntry::reasonOf(errno);
    content.resize(static_cast<std::size_t>(job.length));
    std::size_t done = 0;
    std::optional<UnreadableEntry::Reason> failure;
    // pread may return fewer bytes than asked for, so the loop goes on from `done` until the piece
    // is full.
    while (done < content.size()) {
        const ssize_t read = ::pread(file, content.data() + done, content.size() - done,
                                     static_cast<off_t>(job.offset + static_cast<qint64>(done)));
        if (read < 0 && errno == EINTR)
            continue;
        // Zero bytes before the piece is full means the file is now shorter than listed. errno is
        // read here, before close() can overwrite it.
        if (read <= 0) {
            failure =
                read < 0 ? UnreadableEntry::reasonOf(errno) : UnreadableEntry::Reason::changed;
            break;
        }
        done += static_cast<std::size_t>(read);
    }
    // Asks for one byte at the listed size: 0 means the file still ends there. A byte read means
    // it has grown, and an error is counted as a change too. Only the last piece asks, so a file
    // is probed once.
    unsigned char beyond;
    if (!failure && job.last && ::pread(file, &beyond, 1, static_cast<off_t>(entry.size)) != 0)
        failure = UnreadableEntry::Reason::changed;
    ::close(file);
    return failure;
}

// `content` is the worker's scratch buffer. It is copied rather than moved into the result where
// the bytes are kept, so its capacity serves the next job.
PackedPiece pack(const ProjectEntry& entry, const PackJob& job, PieceDeflater& deflater,
                 std::vector<unsigned char>& content)
{
    PackedPiece packed;
    packed.failure = readPiece(entry, job, content);
    if (packed.failure)
        return packed;
    packed.crc = libdeflate_crc32(0, content.data(), content.size());
    // Must give the same answer as the writer's test of the same name, since for a file in several
    // pieces the writer derives the entry's method from the name alone.
    if (ProjectArchiver::isAlreadyCompressed(entry.name)) {
        packed.data = content;
    } else if (job.whole) {
        // A whole file may still fall back to plain storage, because its header is written only
        // after this result is known.
        packed.deflated = deflater.deflateWhole(content.data(), content.size(), packed.data);
        if (!packed.deflated)
            packed.data = content;
    } else {
        // Later pieces cannot change the method announced in the header, so a piece that does not
        // shrink still has to be part of the deflate stream.
        deflater.deflatePiece(content.data(), content.size(), job.last, packed.data);
    }
    return packed;
}

// Follows where minizip writes and refuses to write past the limit.
struct CountingFile {
    // The ordinary file functions of minizip, to which each callback below forwards with their own
    // opaque pointer.
    zlib_filefunc64_def base;
    qint64 limit = 0;
    // Stays set once a write was refused, so that a minizip error can be told apart as "too large"
    // rather than "failed".
    bool overLimit = false;
};

// Judges the end position of the write, not a running sum, so going back to fill in a header does
// not count bytes twice. With a limit of 500,000,000 and the position at 499,999,990, 10 bytes
// pass and 11 are refused. Returning 0 makes minizip see a short write and report an error.
uLong ZCALLBACK countingWrite(voidpf opaque, voidpf stream, const void* buffer, uLong size)
{
    auto* file = static_cast<CountingFile*>(opaque);
    const qint64 end =
        static_cast<qint64>(file->base.ztell64_file(file->base.opaque, stream)) + size;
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

// Builds the DOS date in local time and the attributes. For a file of mode 0644 the attributes are
// 0x81A4 << 16 = 0x81A40000; for a directory of mode 0755 they are 0x41ED0010, where 0x10 is the
// DOS directory bit.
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
    // tm_year counts from 1900, so 124 becomes 2024.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    const uLong type = entry.isDirectory ? 0040000u : 0100000u;
    info.external_fa = ((type | entry.permissions) << 16) | (entry.isDirectory ? 0x10u : 0u);
    return info;
}

// The extended-timestamp extra field: the exact modification time.
std::vector<unsigned char> timestampField(qint64 modified)
{
    // The field has four bytes for the time, so earlier times become 0 and later ones the largest
    // value instead of wrapping.
    const quint32 seconds = static_cast<quint32>(std::clamp<qint64>(modified, 0, 0xFFFFFFFFLL));
    // Header ID 0x5455 ("UT") and length 5, both little-endian, then a flag byte whose bit 0 says
    // that a modification time follows, then the time itself, lowest byte first: nine bytes in
    // all.
    return {0x55,
            0x54,
            5,
            0,
            1,
            static_cast<unsigned char>(seconds),
            static_cast<unsigned char>(seconds >> 8),
            static_cast<unsigned char>(seconds >> 16),
            static_cast<unsigned char>(seconds >> 24)};
}

// Appends the lowest `size` bytes of the value, lowest first: 0x031E with size 2 gives 1E 03.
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
    // An end record is 22 bytes when the archive has no comment, which holds because zipClose is
    // given none. The 20 added to it below is the size of a ZIP64 locator.
    constexpr qint64 kEndRecordSize = 22;
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadWrite) || file.size() < kEndRecordSize + 20)
        return false;
    file.seek(file.size() - kEndRecordSize - 20);
    const QByteArray tail = file.read(kEndRecordSize + 20);
    const QByteArray end = tail.right(kEndRecordSize);
    if (!end.startsWith("PK\x05\x06"))
        return false;
    // A locator, where there is one, directly precedes the end record, so it would be the start of
    // these 42 bytes.
    if (tail.startsWith("PK\x06\x07"))
        return true; // written already, the archive being that large
    // Goes from the highest byte at `at + 3` down to `at`, since zip numbers are stored lowest
    // byte first.
    const auto read32 = [&end](int at) {
        quint64 value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<quint8>(end[at + i]);
        return value;
    };
    // The 32-bit size and offset of the central directory are real values here: without a ZIP64
    // record they were small enough to fit.
    const quint64 directorySize = read32(12);
    const quint64 directoryOffset = read32(16);
    // The new records start where the old end record stood, and that record is written again
    // behind them.
    const quint64 recordOffset = static_cast<quint64>(file.size() - kEndRecordSize);

    QByteArray records;
    records.append("PK\x06\x06", 4);
    // The record's length without its signature and this field: 2 + 2 + 4 + 4 + 4 * 8 = 44, so it
    // takes 56 bytes in the file.
    putLittleEndian(records, 44, 8);
    putLittleEndian(records, kMadeByUnix, 2);
    // Version 4.5 is the first to know ZIP64. The two zeros after it are disk numbers, as the
    // archive is a single volume.
    putLittleEndian(records, 45, 2);
    putLittleEndian(records, 0, 4);
    putLittleEndian(records, 0, 4);
    putLittleEndian(records, static_cast<quint64>(entryCount), 8);
    putLittleEndian(records, static_cast<quint64>(entryCount), 8);
    putLittleEndian(records, directorySize, 8);
    putLittleEndian(records, directoryOffset, 8);
    // The locator tells readers where the ZIP64 record begins; the final 1 is the number of disks.
    records.append("PK\x06\x07", 4);
    putLittleEndian(records, 0, 4);
    putLittleEndian(records, recordOffset, 8);
    putLittleEndian(records, 1, 4);
    // Keeps the signature and disk numbers, replaces both 16-bit entry counts with 0xFFFF, which
    // sends readers to the ZIP64 record, and keeps the rest from byte 12 on.
    records.append(end.left(8));
    putLittleEndian(records, 0xFFFF, 2);
    putLittleEndian(records, 0xFFFF, 2);
    records.append(end.mid(12));
    file.seek(static_cast<qint64>(recordOffset));
    // 56 + 20 + 22 = 98 bytes go over the old 22, so the file grows by 76.
    return file.write(records) == records.size() && file.flush();
}

// Hands pieces from the workers to the writer, in listing order. Workers take
// a piece only while the bytes read ahead of the writer stay within the
// budget; the piece the writer waits for is always taken.
class PackQueue {
public:
    PackQueue(std::vector<PackJob> jobs, qint64 budget)
        : jobs_(std::move(jobs))
        , done_(jobs_.size())
        , budget_(budget)
    {
    }

    int jobCount() const { return static_cast<int>(jobs_.size()); }
    // Needs no lock, as the job list does not change after construction.
    const PackJob& job(int index) const { return jobs_[static_cast<std::size_t>(index)]; }

    // The next job to work on; -1 when there is none left or the work was
    // stopped.
    int take()
    {
        std::unique_lock lock(mutex_);
        if (stopped_ || next_ >= jobCount())
            return -1;
        // The index is claimed before waiting, so jobs are handed out in order and no two workers
        // get the same one.
        const int index = next_++;
        const qint64 cost = job(index).cost();
        // The test for `consumed_` prevents a deadlock: with the budget used up by later pieces,
        // the writer would wait for this piece and this worker for the writer. It can push the
        // total past the budget by that one piece.
        ready_.wait(lock,
                    [&] { return stopped_ || index == consumed_ || inFlight_ + cost <= budget_; });
        if (stopped_)
            return -1;
        inFlight_ += cost;
        return index;
    }

    void finish(int index, PackedPiece packed)
    {
        const std::lock_guard lock(mutex_);
        done_[static_cast<std::size_t>(index)] = std::move(packed);
        // Writer and workers wait on the same condition variable for different things, so waking
        // just one could wake the wrong one.
        ready_.notify_all();
    }

    // Waits for the job's piece; none once stopped.
    std::optional<PackedPiece> await(int index)
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock,
                    [&] { return stopped_ || done_[static_cast<std::size_t>(index)].has_value(); });
        // Stopping wins over a piece that is already there, so after stop() nothing more is
        // written.
        if (stopped_)
            return std::nullopt;
        PackedPiece packed = std::move(*done_[static_cast<std::size_t>(index)]);
        done_[static_cast<std::size_t>(index)].reset();
        // The budget is given back when the writer takes the piece, which lets workers read on
        // while it is being written.
        inFlight_ -= job(index).cost();
        // Names the piece the writer will ask for next, which may now be taken whatever the
        // budget.
        consumed_ = index + 1;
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
    // Must stay declared before `done_`, whose size is taken from it during construction.
    std::vector<PackJob> jobs_;
    std::vector<std::optional<PackedPiece>> done_;
    const qint64 budget_;
    std::mutex mutex_;
    std::condition_variable ready_;
    // The next job to hand out; the jobs from `consumed_` up to it are being worked on, waiting
    // for budget or waiting for the writer.
    int next_ = 0;
    int consumed_ = 0;
    qint64 inFlight_ = 0;
    bool stopped_ = false;
};

// The pieces of every file of the listing, in order.
std::vector<PackJob> jobsOf(const ProjectListing& listing)
{
    std::vector<PackJob> jobs;
    for (int i = 0; i < listing.entries.size(); ++i) {
        const ProjectEntry& entry = listing.entries[i];
        // Directories get no job, and the writer must likewise not advance its job index for them.
        if (entry.isDirectory)
            continue;
        // An empty file also gets one job, of length 0, because the writer expects at least one
        // piece per file.
        if (entry.size <= ProjectArchiver::pieceSize) {
            jobs.push_back({i, 0, entry.size, true, true});
            continue;
        }
        // A file of 2,621,440 bytes gives pieces at 0, 1,048,576 and 2,097,152, the third 524,288
        // long and marked last. One of exactly 2 MiB gives two pieces, with no empty one after
        // them.
        for (qint64 offset = 0; offset < entry.size; offset += ProjectArchiver::pieceSize) {
            const qint64 length = std::min(ProjectArchiver::pieceSize, entry.size - offset);
            jobs.push_back({i, offset, length, false, offset + length == entry.size});
        }
    }
    return jobs;
}

// Serves one archive. It keeps references to the listing and the options, which must both outlive
// it, and its workers read them while write() runs.
class ArchiveWriter {
public:
    ArchiveWriter(const ProjectListing& listing, const ProjectArchiver::Options& options)
        : listing_(listing)
        , options_(options)
    {
        progress_.fileCount = listing.fileCount;
        progress_.totalBytes = listing.totalBytes;
    }

    PackResult write(const QString& archivePath)
    {
        counting_.limit = options_.limit;
        fill_fopen64_filefunc(&counting_.base);
        // The order is that of minizip's structure: open, read, write, tell, seek, close, error,
        // opaque. `counting_` is a member, so the pointer stays valid until the zip is closed.
        zlib_filefunc64_def functions{countingOpen, countingRead,  countingWrite, countingTell,
                                      countingSeek, countingClose, countingError, &counting_};
        const QByteArray path = QFile::encodeName(archivePath);
        QFile::remove(archivePath);
        zip_ = zipOpen2_64(path.constData(), APPEND_STATUS_CREATE, nullptr, &functions);
        if (!zip_) {
            qCWarning(lcBuilds).noquote() << "Cannot create" << archivePath;
            return {PackOutcome::failed, std::nullopt};
        }

        const int threads =
            options_.threads > 0 ? options_.threads : std::max(1, QThread::idealThreadCount());
        PackQueue queue(jobsOf(listing_), threads * ProjectArchiver::bytesInFlightPerThread);
        std::vector<std::thread> workers;
        // No more workers than jobs, so a listing with only directories starts none.
        for (int i = 0; i < std::min(threads, queue.jobCount()); ++i)
            workers.emplace_back([this, &queue] { work(queue); });

        PackOutcome outcome = writeEntries(queue);
        // Needed even after success or an early error: workers may be asleep in take() waiting for
        // budget that nobody will give back, and join() would then hang.
        queue.stop();
        for (std::thread& worker : workers)
            worker.join();

        // Closing is due whatever the outcome, as it releases the handle. It also writes the
        // central directory, which can itself pass the limit.
        const int closed = zipClose(zip_, nullptr);
        if (outcome == PackOutcome::ready && closed != ZIP_OK)
            outcome = counting_.overLimit ? PackOutcome::tooLarge : PackOutcome::failed;
        // 65,535 is included because 0xFFFF in the 16-bit count means "see ZIP64". The added
        // records bypass the counting callbacks, so the size is checked again afterwards.
        if (outcome == PackOutcome::ready && listing_.entries.size() >= 0xFFFF) {
            if (!addZip64EndRecord(archivePath, listing_.entries.size()))
                outcome = PackOutcome::failed;
            else if (QFileInfo(archivePath).size() > options_.limit)
                outcome = PackOutcome::tooLarge;
        }
        if (outcome != PackOutcome::ready)
            QFile::remove(archivePath);
        return {outcome, outcome == PackOutcome::failed ? unreadable_ : std::nullopt};
    }

private:
    bool cancelled() const
    {
        // Relaxed order is enough because the flag announces no other data.
        return options_.cancel && options_.cancel->load(std::memory_order_relaxed);
    }

    void work(PackQueue& queue)
    {
        // The deflater and the buffer live as long as the worker and are reused for each of its
        // jobs.
        PieceDeflater deflater;
        std::vector<unsigned char> content;
        for (int index = queue.take(); index >= 0 && !cancelled(); index = queue.take()) {
            const PackJob& job = queue.job(index);
            queue.finish(index, pack(listing_.entries[job.entry], job, deflater, content));
        }
        // The writer may wait for a piece no worker will finish now.
        if (cancelled())
            queue.stop();
    }

    // Walks the entries while `job` walks the queue beside them; writeFile moves it on by the
    // number of pieces the file has.
    PackOutcome writeEntries(PackQueue& queue)
    {
        int job = 0;
        for (const ProjectEntry& entry : listing_.entries) {
            if (cancelled())
                return PackOutcome::cancelled;
            bool written = false;
            if (entry.isDirectory) {
                // A directory is a stored entry with no bytes, so its size and checksum are both
                // 0.
                written = open(entry, 0, false) && zipCloseFileInZipRaw64(zip_, 0, 0) == ZIP_OK;
            } else {
                const std::optional<bool> file = writeFile(entry, queue, job);
                // None means that a piece was unreadable or the queue was stopped; a cancel takes
                // precedence over the read failure.
                if (!file)
                    return cancelled() ? PackOutcome::cancelled : PackOutcome::failed;
                written = *file;
            }
            if (!written)
                return counting_.overLimit ? PackOutcome::tooLarge : PackOutcome::failed;
            if (!entry.isDirectory) {
                ++progress_.filesDone;
                report();
            }
        }
        // A cancel that arrives during the last entry still counts, and the finished archive is
        // then deleted.
        return cancelled() ? PackOutcome::cancelled : PackOutcome::ready;
    }

    void report()
    {
        if (options_.progress)
            options_.progress(progress_);
    }

    bool open(const ProjectEntry& entry, int method, bool zip64)
    {
        const zip_fileinfo info = fileInfo(entry);
        const std::vector<unsigned char> local = timestampField(entry.modified);
        const QByteArray name = entry.name.toUtf8();
        // The 1 after the level selects raw mode: minizip takes the bytes as already compressed,
        // so the true size and checksum have to be supplied on closing. The same timestamp field
        // goes into the local and the central header.
        return zipOpenNewFileInZip4_64(zip_, name.constData(), &info, local.data(), local.size(),
                                       local.data(), local.size(), nullptr, method,
                                       PieceDeflater::level, 1, -MAX_WBITS, MAX_MEM_LEVEL,
                                       Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, kUtf8NamesFlag,
                                       zip64 ? 1 : 0) == ZIP_OK;
    }

    // Writes the file's pieces as they come, from job `next` on. Whether the
    // archive took them; none when a piece could not be read or the work
    // stopped.
    std::optional<bool> writeFile(const ProjectEntry& entry, PackQueue& queue, int& next)
    {
        // The entry is opened at its first piece, because only then is the method of a whole file
        // known.
        bool opened = false;
        quint32 crc = 0;
        for (bool last = false; !last;) {
            const int index = next++;
            const PackJob& job = queue.job(index);
            last = job.last;
            const std::optional<PackedPiece> packed = queue.await(index);
            if (!packed)
                return std::nullopt;
            if (packed->failure) {
                qCWarning(lcBuilds).noquote()
                    << "Cannot read" << entry.path << "reason" << int(*packed->failure);
                unreadable_ = UnreadableEntry{entry.name, *packed->failure};
                return std::nullopt;
            }
            if (!opened) {
                const bool stored = job.whole ? !packed->deflated
                                              : ProjectArchiver::isAlreadyCompressed(entry.name);
                // Pieces that do not shrink are kept in stored blocks, a few
                // bytes longer than the file.
                const bool zip64 = entry.size >= kZip64Size - entry.size / 1024;
                // The ZIP64 choice must be made before the compressed size is known. Its margin of
                // 1/1024 starts it at about 4,290,777,000 bytes, some 4 million below the 32-bit
                // limit, leaving room for the overhead of stored blocks.
                if (!open(entry, stored ? 0 : Z_DEFLATED, zip64))
                    return false;
                opened = true;
            }
            // An empty file has nothing to hand over; opening and closing its entry is enough.
            if (!packed->data.empty() &&
                zipWriteInFileInZip(zip_, packed->data.data(),
                                    static_cast<unsigned>(packed->data.size())) != ZIP_OK)
                return false;
            // Joins the checksum so far with that of the next piece, using the piece's
            // uncompressed length. Starting from 0, the checksum of no bytes, the first piece
            // simply yields its own.
            crc = job.whole ? packed->crc
                            : static_cast<quint32>(crc32_combine64(
                                  crc, packed->crc, static_cast<z_off64_t>(job.length)));
            progress_.bytesDone += job.length;
            // The report for the last piece is left to writeEntries, which first counts the file
            // as done.
            if (!last)
                report();
        }
        return zipCloseFileInZipRaw64(zip_, static_cast<ZPOS64_T>(entry.size), crc) == ZIP_OK;
    }

    const ProjectListing& listing_;
    const ProjectArchiver::Options& options_;
    CountingFile counting_;
    zipFile zip_ = nullptr;
    PackProgress progress_;
    // Set by writeFile before it gives up, and handed out only with the outcome `failed`.
    std::optional<UnreadableEntry> unreadable_;
};

} // namespace

// Blocks until the archive is finished or given up; the progress callback runs on the calling
// thread.
PackResult ProjectArchiver::write(const ProjectListing& listing, const QString& archivePath,
                                  const Options& options)
{
    ArchiveWriter writer(listing, options);
    return writer.write(archivePath);
}

bool ProjectArchiver::isAlreadyCompressed(const QString& name)
{
    // Built once on first use, which C++ guards against several workers arriving together, and
    // only read afterwards.
    static const QStringList suffixes = {
        QStringLiteral(".png"), QStringLiteral(".jpg"),  QStringLiteral(".jpeg"),
        QStringLiteral(".gif"), QStringLiteral(".webp"), QStringLiteral(".zip"),
        QStringLiteral(".jar"), QStringLiteral(".gz"),   QStringLiteral(".xz"),
        QStringLiteral(".bz2"), QStringLiteral(".woff"), QStringLiteral(".woff2"),
        QStringLiteral(".mp3"), QStringLiteral(".mp4"),  QStringLiteral(".mov")};
    for (const QString& suffix : suffixes) {
        // Compares endings without regard to case: "photo.PNG" and "data.tar.gz" both match.
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
