/*
 * Runs git in the project folder to record a baseline commit and later to export what the folder
 * holds. The order is unpack, commitUploaded, then writePatch, which needs that commit as HEAD.
 * The public methods here hold the mutex throughout, because they share the folder and git's
 * index; stageEverything expects it to be held.
 */
#include "working_copy.h"

#include "git_command.h"
#include "mac_developer.h"
#include "zip_check.h"

bool WorkingCopy::unpack(const std::string& archivePath)
{
    const std::lock_guard lock(mutex_);
    std::filesystem::create_directories(folder_);
    if (archivePath.empty()) {
        writeSampleProject(folder_);
        return true;
    }
    return extractZip(archivePath, folder_);
}

// Ignore rules of the project do not apply: the machine's copy is all there is.
bool WorkingCopy::stageEverything()
{
    return runGit(folder_, {"add", "--all", "--force", "."}).exitCode == 0;
}

bool WorkingCopy::commitUploaded()
{
    const std::lock_guard lock(mutex_);
    // An empty project still gets a commit, so HEAD exists afterwards.
    return runGit(folder_, {"init", "-q"}).exitCode == 0 && stageEverything() &&
           runGit(folder_, {"commit", "-q", "--allow-empty", "-m", "Uploaded project"}).exitCode ==
               0;
}

bool WorkingCopy::writePatch(const std::filesystem::path& file)
{
    const std::lock_guard lock(mutex_);
    // Staging first brings files git did not track yet into the diff.
    if (!stageEverything())
        return false;
    // Exit status 1 of --quiet: there are changes.
    if (runGit(folder_, {"diff", "--cached", "--quiet", "HEAD"}).exitCode != 1)
        return false;
    return runGit(folder_, {"diff", "--cached", "--binary", "--no-color", "--no-ext-diff",
                            "--output=" + file.string(), "HEAD"})
               .exitCode == 0;
}

bool WorkingCopy::writeZip(const std::filesystem::path& file)
{
    const std::lock_guard lock(mutex_);
    if (!stageEverything())
        return false;
    GitResult tree = runGit(folder_, {"write-tree"});
    if (tree.exitCode != 0)
        return false;
    // The hash comes with a line end, which would otherwise become part of the next command's
    // argument.
    while (!tree.output.empty() && (tree.output.back() == '\n' || tree.output.back() == '\r'))
        tree.output.pop_back();
    // Archives the tree written from the index, so no commit is made and HEAD stays the uploaded
    // state.
    return runGit(folder_, {"archive", "--format=zip", "-o", file.string(), tree.output})
               .exitCode == 0;
}
