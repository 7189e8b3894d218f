#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

// The build machine's copy of a build's project: the uploaded archive
// unpacked into a folder that the service keeps under git, so that what
// changed on the machine can be answered as a patch and the whole folder as a
// zip file.
class WorkingCopy {
public:
    explicit WorkingCopy(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
    }

    const std::filesystem::path& folder() const { return folder_; }

    // Unpacks the archive (a sample project when there is none); false when it
    // cannot be read or leaves the folder.
    bool unpack(const std::string& archivePath);
    // Records the folder as it is now as what was uploaded.
    bool commitUploaded();
    // "git diff --binary" of every change since then, written to the file;
    // false when nothing changed or git failed.
    bool writePatch(const std::filesystem::path& file);
    // The folder as it is now, as a zip file.
    bool writeZip(const std::filesystem::path& file);

private:
    bool stageEverything();

    std::filesystem::path folder_;
    std::mutex mutex_;
};
