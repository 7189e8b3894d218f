/*
 * Reads zip archives with zlib, either to report on them or to unpack them. Both ZipCheck::of and
 * extractZip first let ZipReader::readDirectory turn the central directory into entries, then pass
 * those entries one by one to crcMatches, which finds the data, decompresses it and compares size
 * and CRC-32. extractZip also gives it a sink that writes the pieces to disk, so one pass both
 * checks and unpacks. The two calls share one file stream, whose position and error flags are
 * reset before each use.
 */
#include "zip_check.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <zlib.h>

namespace {

// Starts at the highest byte and shifts downwards: the bytes 50 4b 05 06 give 0x06054b50. Size is
// at most 8, the width of the result.
std::uint64_t readLittle(const unsigned char* bytes, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// What the central directory says about one entry. The sizes and the offset are 64 bits wide
// because a ZIP64 extra field may replace the 32-bit values read first.
struct CentralEntry {
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;
    std::uint32_t externalAttributes = 0;
};

class ZipReader {
public:
    explicit ZipReader(const std::string& path)
        : file_(path, std::ios::binary)
    {
    }

    bool readDirectory(std::vector<CentralEntry>& entries)
    {
        file_.seekg(0, std::ios::end);
        const std::uint64_t fileSize = static_cast<std::uint64_t>(file_.tellg());
        // A file that could not be opened fails here as well, through the stream state. 22 bytes
        // is the end record without a comment, the smallest possible archive.
        if (!file_ || fileSize < 22)
            return false;
        // The end record may be followed by a comment of up to 65,535 bytes, so it starts
        // somewhere in the last 65,557 bytes.
        const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, 65535 + 22);
        std::vector<unsigned char> tail = read(fileSize - tailSize, tailSize);
        std::int64_t end = -1;
        // Searches backwards, so the match nearest the end of the file wins. Starting 22 bytes
        // before the end keeps the fixed fields read below inside the tail.
        for (std::int64_t i = static_cast<std::int64_t>(tail.size()) - 22; i >= 0; --i) {
            if (readLittle(&tail[i], 4) == 0x06054b50) {
                end = i;
                break;
            }
        }
        if (end < 0)
            return false;
        std::uint64_t count = readLittle(&tail[end + 10], 2);
        std::uint64_t directorySize = readLittle(&tail[end + 12], 4);
        std::uint64_t directoryOffset = readLittle(&tail[end + 16], 4);
        // Turns the index within the tail into a file offset: for a file of 100,000 bytes the tail
        // starts at 34,443, and a match at 65,535 lies at 99,978.
        const std::uint64_t endOffset = fileSize - tailSize + static_cast<std::uint64_t>(end);
        // A ZIP64 archive has a 20-byte locator right before the end record. It points to a larger
        // record whose 64-bit count, size and offset replace the ones above; without the locator
        // signature the 32-bit values stand.
        if (endOffset >= 20) {
            const std::vector<unsigned char> locator = read(endOffset - 20, 20);
            if (locator.size() == 20 && readLittle(locator.data(), 4) == 0x07064b50) {
                const std::vector<unsigned char> record = read(readLittle(&locator[8], 8), 56);
                if (record.size() != 56 || readLittle(record.data(), 4) != 0x06064b50)
                    return false;
                count = readLittle(&record[32], 8);
                directorySize = readLittle(&record[40], 8);
                directoryOffset = readLittle(&record[48], 8);
            }
        }
        if (directoryOffset + directorySize > fileSize)
            return false;
        const std::vector<unsigned char> directory = read(directoryOffset, directorySize);
        std::size_t at = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            // The fixed part of a directory header is 46 bytes; it must be there in full before
            // its fields are read.
            if (at + 46 > directory.size() || readLittle(&directory[at], 4) != 0x02014b50)
                return false;
            CentralEntry entry;
            entry.method = static_cast<std::uint16_t>(readLittle(&directory[at + 10], 2));
            entry.crc = static_cast<std::uint32_t>(readLittle(&directory[at + 16], 4));
            entry.compressedSize = readLittle(&directory[at + 20], 4);
            entry.size = readLittle(&directory[at + 24], 4);
            const std::size_t nameLength = readLittle(&directory[at + 28], 2);
            const std::size_t extraLength = readLittle(&directory[at + 30], 2);
            const std::size_t commentLength = readLittle(&directory[at + 32], 2);
            entry.externalAttributes =
                static_cast<std::uint32_t>(readLittle(&directory[at + 38], 4));
            entry.localOffset = readLittle(&directory[at + 42], 4);
            // The three variable parts must also fit before the name and the extra field are
            // touched.
            if (at + 46 + nameLength + extraLength + commentLength > directory.size())
                return false;
            entry.name.assign(reinterpret_cast<const char*>(&directory[at + 46]), nameLength);
            // Runs after the 32-bit fields are set, because their values decide which 64-bit ones
            // to read.
            readZip64Extra(&directory[at + 46 + nameLength], extraLength, entry);
            entries.push_back(std::move(entry));
            at += 46 + nameLength + extraLength + commentLength;
        }
        return true;
    }

    using Sink = std::function<bool(const unsigned char* data, std::size_t size)>;

    // Inflates (or copies) the entry's data into the sink and compares its CRC-32.
    bool crcMatches(const CentralEntry& entry, const Sink& sink = {})
    {
        // Returns true only when the data decompresses completely and both its size and CRC-32
        // agree with the directory. The sink receives pieces before that is known, so what it
        // wrote counts only after a true result.
        const std::vector<unsigned char> local = read(entry.localOffset, 30);
        if (local.size() != 30 || readLittle(local.data(), 4) != 0x04034b50)
            return false;
        // The name and extra lengths come from the local header, as they may differ from those in
        // the directory. With an offset of 1000, a name of 8 and an extra field of 4 bytes, the
        // data starts at 1042.
        const std::uint64_t dataOffset =
            entry.localOffset + 30 + readLittle(&local[26], 2) + readLittle(&local[28], 2);
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(dataOffset));
        uLong crc = crc32(0, nullptr, 0);
        std::uint64_t produced = 0;
        std::vector<unsigned char> input(256 * 1024);
        std::vector<unsigned char> output(256 * 1024);
        std::uint64_t left = entry.compressedSize;
        // Method 0 is stored data, copied as it is; method 8 is deflate. Other methods count as a
        // failure.
        if (entry.method == 0) {
            while (left > 0) {
                const std::size_t chunk =
                    static_cast<std::size_t>(std::min<std::uint64_t>(left, input.size()));
                if (!file_.read(reinterpret_cast<char*>(input.data()),
                                static_cast<std::streamsize>(chunk)))
                    return false;
                crc = crc32(crc, input.data(), static_cast<uInt>(chunk));
                if (sink && !sink(input.data(), chunk))
                    return false;
                produced += chunk;
                left -= chunk;
            }
        } else if (entry.method == 8) {
            z_stream stream{};
            // Negative window bits tell zlib to expect raw deflate data without its own header,
            // which is how zip stores it.
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                return false;
            int status = Z_OK;
            while (status != Z_STREAM_END) {
                if (stream.avail_in == 0) {
                    const std::size_t chunk =
                        static_cast<std::size_t>(std::min<std::uint64_t>(left, input.size()));
                    // Running out of input leaves status at Z_OK, so a truncated stream is
                    // rejected after the loop.
                    if (chunk == 0 || !file_.read(reinterpret_cast<char*>(input.data()),
                                                  static_cast<std::streamsize>(chunk)))
                        break;
                    left -= chunk;
                    stream.next_in = input.data();
                    stream.avail_in = static_cast<uInt>(chunk);
                }
                stream.next_out = output.data();
                stream.avail_out = static_cast<uInt>(output.size());
                status = inflate(&stream, Z_NO_FLUSH);
                if (status != Z_OK && status != Z_STREAM_END)
                    break;
                const std::size_t got = output.size() - stream.avail_out;
                crc = crc32(crc, output.data(), static_cast<uInt>(got));
                if (sink && !sink(output.data(), got)) {
                    // The last piece may have arrived with Z_STREAM_END; overwriting the status
                    // keeps a refused write from passing as success.
                    status = Z_DATA_ERROR;
                    break;
                }
                produced += got;
            }
            // Failures inside the loop break instead of returning, so zlib's memory is released on
            // those paths too.
            inflateEnd(&stream);
            if (status != Z_STREAM_END)
                return false;
        } else {
            return false;
        }
        return produced == entry.size && crc == entry.crc;
    }

private:
    std::vector<unsigned char> read(std::uint64_t offset, std::uint64_t size)
    {
        // Returns fewer bytes than asked for when the file ends early, so callers compare the size
        // of the result. The flags are cleared first because an earlier short read would make the
        // seek fail.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(offset));
        file_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<std::size_t>(file_.gcount()));
        return bytes;
    }

    static void readZip64Extra(const unsigned char* extra, std::size_t length, CentralEntry& entry)
    {
        std::size_t at = 0;
        while (at + 4 <= length) {
            const std::uint64_t tag = readLittle(&extra[at], 2);
            const std::size_t size = readLittle(&extra[at + 2], 2);
            if (tag == 0x0001) {
                std::size_t field = at + 4;
                for (std::uint64_t* value :
                     {&entry.size, &entry.compressedSize, &entry.localOffset}) {
                    // Only values whose 32-bit field is all ones are present, in this fixed order.
                    // If size and localOffset are marked but compressedSize is not, the first 8
                    // bytes are the size and the next 8 the offset.
                    if (*value == 0xFFFFFFFFu && field + 8 <= at + 4 + size &&
                        field + 8 <= length) {
                        *value = readLittle(&extra[field], 8);
                        field += 8;
                    }
                }
            }
            at += 4 + size;
        }
    }

    std::ifstream file_;
};

// A relative path of plain components: no root, no "." or "..", no backslash.
bool isSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        // An empty part is accepted only at the very end, so the folder entry "a/" passes while
        // "a//b" is refused.
        if ((part.empty() && end != name.size()) || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// Matches at any depth, such as ".git/config" or "sub/.git", but not ".gitignore".
bool isInsideGitFolder(const std::string& name)
{
    return name == ".git" || name.rfind(".git/", 0) == 0 ||
           name.find("/.git/") != std::string::npos ||
           (name.size() > 5 && name.compare(name.size() - 5, 5, "/.git") == 0);
}

} // namespace

bool extractZip(const std::string& archive, const std::filesystem::path& folder)
{
    ZipReader reader(archive);
    std::vector<CentralEntry> entries;
    if (!reader.readDirectory(entries))
        return false;
    for (const CentralEntry& entry : entries) {
        // Must come before the path is joined: with an absolute name, the / operator would drop
        // the folder altogether.
        if (!isSafeEntryName(entry.name))
            return false;
        // The upper 16 bits hold the Unix mode: 0x81ED0000 gives 0x81ED, octal 100755, an
        // executable regular file.
        const std::uint32_t mode = entry.externalAttributes >> 16;
        const std::filesystem::path target = folder / entry.name;
        std::error_code error;
        if (isInsideGitFolder(entry.name))
            continue;
        if (entry.name.back() == '/') {
            std::filesystem::create_directories(target, error);
            continue;
        }
        if (S_ISLNK(mode))
            continue; // links could point anywhere; the projects need none
        // An error here is not examined, because opening the file then fails and ends the
        // extraction.
        std::filesystem::create_directories(target.parent_path(), error);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        const bool written =
            out && reader.crcMatches(entry, [&out](const unsigned char* data, std::size_t size) {
                return static_cast<bool>(out.write(reinterpret_cast<const char*>(data),
                                                   static_cast<std::streamsize>(size)));
            });
        out.close();
        // Entries unpacked before the failing one stay in the folder.
        if (!written)
            return false;
        // Adds the execute bits to whatever permissions the new file got; the remaining mode bits
        // are not applied.
        if ((mode & S_IXUSR) != 0)
            std::filesystem::permissions(target,
                                         std::filesystem::perms::owner_exec |
                                             std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_exec,
                                         std::filesystem::perm_options::add, error);
    }
    return true;
}

ZipCheck ZipCheck::of(const std::string& path)
{
    ZipCheck check;
    ZipReader reader(path);
    std::vector<CentralEntry> entries;
    // An unreadable archive keeps the defaults: not readable, no match, no names.
    if (!reader.readDirectory(entries))
        return check;
    check.readable = true;
    check.entryCount = entries.size();
    check.crcsMatch = true;
    for (const CentralEntry& entry : entries) {
        check.names.push_back(entry.name);
        // Folder entries are listed but not checked. A mismatch does not stop the loop, so names
        // still covers every entry.
        if (!entry.name.empty() && entry.name.back() != '/' && !reader.crcMatches(entry))
            check.crcsMatch = false;
    }
    return check;
}

bool ZipCheck::hasTopLevelFile(const std::string& name) const
{
    // Compares whole entry names, so "app.json" is not found when the archive holds only
    // "src/app.json".
    return std::find(names.begin(), names.end(), name) != names.end();
}
