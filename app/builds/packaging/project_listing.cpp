/*
 * Walks a folder depth first and records what an archive of it should hold. The scan checks the
 * root and starts a walker, whose walk and visit call each other for each level and append to one
 * shared listing. Links are followed, so a stack of the directories being walked is kept to notice
 * when one leads back into itself. The first directory or entry that cannot be read ends the walk,
 * with its errno value turned into a reason.
 */
#include "builds/packaging/project_listing.h"

#include "builds/builds_log.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Identifies a directory however it was reached. The device is needed as well because inode
// numbers repeat between file systems.
struct DirectoryId {
    dev_t device;
    ino_t inode;
    bool operator==(const DirectoryId&) const = default;
};

// The names inside a directory, sorted, without "." and ".."; none (with
// errno set) when it cannot be listed.
std::optional<std::vector<QByteArray>> namesIn(const QByteArray& directory)
{
    DIR* handle = opendir(directory.constData());
    if (!handle)
        return std::nullopt;
    std::vector<QByteArray> names;
    while (const dirent* entry = readdir(handle)) {
        // Copies the name, as the next readdir() may overwrite the entry.
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(handle);
    // readdir() gives no fixed order; sorting by bytes makes the archive order repeatable, with
    // "B" before "a".
    std::sort(names.begin(), names.end());
    return names;
}

// None for regular files and directories, which visit handles before asking.
std::optional<SkippedEntry::Kind> specialKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return SkippedEntry::Kind::namedPipe;
    if (S_ISSOCK(mode))
        return SkippedEntry::Kind::socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return SkippedEntry::Kind::device;
    return std::nullopt;
}

class Walker {
public:
    Walker(ProjectListing& listing, const IgnoreRules& rules, const std::atomic<bool>* cancel)
        : listing_(listing)
        , rules_(rules)
        , cancel_(cancel)
    {
    }

    // Without a flag the walk cannot be cancelled.
    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    // Adds what the directory holds; `prefix` is its archive name with a final
    // "/", empty for the project folder itself, whose entries the rules filter.
    void walk(const QByteArray& path, const QString& prefix, const struct stat& status)
    {
        const std::optional<std::vector<QByteArray>> names = namesIn(path);
        if (!names) {
            // The project folder has an empty prefix, so it is reported as ".".
            unreadable(prefix.isEmpty() ? QStringLiteral(".") : prefix, errno, path);
            return;
        }
        // Pushed before the children are visited, so that a link inside the directory to itself is
        // recognised.
        path_.push_back({status.st_dev, status.st_ino});
        for (const QByteArray& name : *names) {
            // Leaves the loop rather than the method, so the directory is still taken off the
            // stack.
            if (cancelled() || listing_.unreadable)
                break;
            visit(path + '/' + name, prefix + QFile::decodeName(name), prefix.isEmpty());
        }
        // Once popped, the directory may be entered again through another link: two links side by
        // side to one folder are both packed, not taken for a loop.
        path_.pop_back();
    }

private:
    void visit(const QByteArray& path, const QString& name, bool topLevel)
    {
        struct stat status;
        // stat() follows links, so a link to a file is listed with the size, time and mode of its
        // target.
        if (stat(path.constData(), &status) != 0) {
            // Saved because lstat() below may overwrite errno.
            const int error = errno;
            struct stat link;
            // The order matters: a link to nothing also fails with ENOENT, so it has to be
            // recognised before that error is taken to mean a vanished entry.
            if (error == ELOOP)
                skip(name, SkippedEntry::Kind::linkLoop, path);
            else if (lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode))
                skip(name, SkippedEntry::Kind::brokenLink, path);
            else if (error != ENOENT) // gone since the folder was listed: nothing to pack
                unreadable(name, error, path);
            return;
        }
        const bool directory = S_ISDIR(status.st_mode);
        // The type comes from the link's target, so a link to a folder is matched as a directory.
        if (topLevel && (directory ? rules_.excludesDirectory(name) : rules_.excludesFile(name))) {
            listing_.excluded.append(directory ? name + QLatin1Char('/') : name);
            return;
        }
        if (S_ISREG(status.st_mode)) {
            // The mask keeps the permission, set-ID and sticky bits and drops the file type. The
            // size noted here is what packing later holds the file to.
            listing_.entries.append(ProjectEntry{name, QFile::decodeName(path), false,
                                                 status.st_size, status.st_mtime,
                                                 status.st_mode & 07777u});
            ++listing_.fileCount;
            listing_.totalBytes += status.st_size;
        } else if (directory) {
            // With "a/b" linking to "a", the stack holds the root and "a" when "a/b" is visited;
            // its target has the same identity as "a", so it is skipped.
            if (std::find(path_.begin(), path_.end(), DirectoryId{status.st_dev, status.st_ino}) !=
                path_.end()) {
                skip(name, SkippedEntry::Kind::linkLoop, path);
                return;
            }
            // Folders at the top come with their content only.
            if (!topLevel)
                listing_.entries.append(ProjectEntry{name + QLatin1Char('/'),
                                                     QFile::decodeName(path), true, 0,
                                                     status.st_mtime, status.st_mode & 07777u});
            // Comes after the directory's own entry, so a folder precedes its content in the
            // archive.
            walk(path, name + QLatin1Char('/'), status);
        } else if (const std::optional<SkippedEntry::Kind> kind = specialKind(status.st_mode)) {
            skip(name, *kind, path);
        }
    }

    void skip(const QString& name, SkippedEntry::Kind kind, const QByteArray& path)
    {
        qCInfo(lcBuilds).noquote()
            << "Skipped" << QFile::decodeName(path) << "of kind" << int(kind);
        listing_.skipped.append({name, kind});
    }

    void unreadable(const QString& name, int error, const QByteArray& path)
    {
        qCWarning(lcBuilds).noquote()
            << "Cannot list" << QFile::decodeName(path) << std::strerror(error);
        // Keeps the first failure.
        if (!listing_.unreadable)
            listing_.unreadable = UnreadableEntry{name, UnreadableEntry::reasonOf(error)};
    }

    ProjectListing& listing_;
    const IgnoreRules& rules_;
    const std::atomic<bool>* cancel_;
    // The directories from the root down to the one being listed, each pushed and popped by its
    // own walk().
    std::vector<DirectoryId> path_;
};

} // namespace

// ENOTDIR counts as missing because it means that a parent in the path is no longer a folder.
UnreadableEntry::Reason UnreadableEntry::reasonOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Reason::permissionDenied;
    case ENOENT:
    case ENOTDIR:
        return Reason::missing;
    default:
        return Reason::readError;
    }
}

ProjectListing ProjectListing::scan(const QString& folderPath, const IgnoreRules& rules,
                                    const std::atomic<bool>* cancel)
{
    ProjectListing listing;
    Walker walker(listing, rules, cancel);
    const QByteArray root = QFile::encodeName(folderPath);
    struct stat rootStatus;
    // A root that is missing or no folder gives an empty listing, with neither `unreadable` nor
    // `cancelled` set.
    if (stat(root.constData(), &rootStatus) != 0 || !S_ISDIR(rootStatus.st_mode)) {
        qCWarning(lcBuilds).noquote() << "Not a folder:" << folderPath;
        return listing;
    }
    walker.walk(root, {}, rootStatus);
    // Asks the flag once more, so a cancel during the last entries is reported too.
    listing.cancelled = walker.cancelled();
    return listing;
}
