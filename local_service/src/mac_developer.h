#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What the simulated developer on the build machine does to the project.
enum class MacChange {
    edit,     // edits ios/Runner/Info.plist and adds files under ios/ (one of them binary)
    none,     // changes nothing: the build has no patch
    conflict, // the same, plus a line the local project never had, changed again
};

std::optional<MacChange> macChangeNamed(const std::string& name);

// The simulated developer working in the build machine's copy of the project.
class MacDeveloper {
public:
    explicit MacDeveloper(MacChange change)
        : change_(change)
    {
    }

    // Before the copy is recorded as uploaded: for a conflict, the machine's
    // Info.plist gets a line the local project does not have.
    void prepare(const std::filesystem::path& project) const;
    // The work done while the build is in "config".
    void work(const std::filesystem::path& project) const;

private:
    MacChange change_;
};

// A small Flutter project, for a build started without an upload.
void writeSampleProject(const std::filesystem::path& project);
