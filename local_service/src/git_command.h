#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct GitResult {
    bool started = false;
    int exitCode = -1;
    std::string output; // standard output
};

// Runs "git" with the arguments in the folder, without a shell, and waits for
// it. The user's and the system's git configuration stay out (no hooks, no
// signing, no pager); the commits carry the build machine's identity.
GitResult runGit(const std::filesystem::path& folder, const std::vector<std::string>& arguments);
