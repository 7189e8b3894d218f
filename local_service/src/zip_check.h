#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What reading an uploaded zip archive found. The reader is the service's own:
// it walks the central directory (ZIP64 included), inflates every entry and
// compares its CRC-32 with the one recorded.
struct ZipCheck {
    bool readable = false;  // the archive's structure could be read
    bool crcsMatch = false;
    std::uint64_t entryCount = 0;
    std::vector<std::string> names;

    static ZipCheck of(const std::string& path);

    bool hasTopLevelFile(const std::string& name) const;
};
