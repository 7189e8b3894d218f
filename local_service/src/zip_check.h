#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What reading an uploaded zip archive found. The reader is the service's own:
// it walks the central directory (ZIP64 included), inflates every entry and
// compares its CRC-32 with the one recorded.
struct ZipCheck {
    bool readable = false; // the archive's structure could be read
    bool crcsMatch = false;
    std::uint64_t entryCount = 0;
    std::vector<std::string> names;

    static ZipCheck of(const std::string& path);

    bool hasTopLevelFile(const std::string& name) const;
};

// Writes every entry of the archive under the folder, refusing the whole
// archive when a name would leave it (a root, "..", a backslash) or an entry
// is damaged. Links and git folders (whose settings could run programs when
// the service runs git) are left out; executable entries stay executable.
bool extractZip(const std::string& archive, const std::filesystem::path& folder);
