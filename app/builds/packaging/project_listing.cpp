#include "builds/packaging/project_listing.h"

#include "builds/builds_log.h"

#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

struct DirectoryId {
    dev_t device;
    ino_t inode;
    bool operator==(const DirectoryId&) const = default;
};

// The names inside a directory, sorted, without "." and "..".
std::vector<QByteArray> namesIn(const QByteArray& directory)
{
    std::vector<QByteArray> names;
    DIR* handle = opendir(directory.constData());
    if (!handle) {
        qCWarning(lcBuilds).noquote() << "Cannot list" << QFile::decodeName(directory);
        return names;
    }
    while (const dirent* entry = readdir(handle)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(handle);
    std::sort(names.begin(), names.end());
    return names;
}

class Walker {
public:
    Walker(ProjectListing& listing, const std::atomic<bool>* cancel) : listing_(listing), cancel_(cancel) {}

    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    void addFile(const QByteArray& path, const QString& name, const struct stat& status)
    {
        listing_.entries.append(ProjectEntry{name, QFile::decodeName(path), false, status.st_size,
                                             status.st_mtime, status.st_mode & 07777u});
        ++listing_.fileCount;
        listing_.totalBytes += status.st_size;
    }

    // Adds what the directory holds; `prefix` is its archive name with a final "/".
    void walk(const QByteArray& path, const QString& prefix, const struct stat& status)
    {
        const DirectoryId id{status.st_dev, status.st_ino};
        if (std::find(path_.begin(), path_.end(), id) != path_.end()) {
            qCWarning(lcBuilds).noquote() << "Skipped a link back to a folder being packed:"
                                          << QFile::decodeName(path);
            return;
        }
        path_.push_back(id);
        for (const QByteArray& name : namesIn(path)) {
            if (cancelled())
                break;
            const QByteArray child = path + '/' + name;
            struct stat childStatus;
            if (stat(child.constData(), &childStatus) != 0)
                continue; // a broken link
            const QString childName = prefix + QFile::decodeName(name);
            if (S_ISREG(childStatus.st_mode)) {
                addFile(child, childName, childStatus);
            } else if (S_ISDIR(childStatus.st_mode)) {
                if (std::find(path_.begin(), path_.end(), DirectoryId{childStatus.st_dev, childStatus.st_ino}) !=
                    path_.end()) {
                    qCWarning(lcBuilds).noquote() << "Skipped a link back to a folder being packed:"
                                                  << QFile::decodeName(child);
                    continue;
                }
                listing_.entries.append(ProjectEntry{childName + QLatin1Char('/'), QFile::decodeName(child), true,
                                                     0, childStatus.st_mtime, childStatus.st_mode & 07777u});
                walk(child, childName + QLatin1Char('/'), childStatus);
            }
        }
        path_.pop_back();
    }

    void enterRoot(const struct stat& status) { path_.push_back({status.st_dev, status.st_ino}); }

private:
    ProjectListing& listing_;
    const std::atomic<bool>* cancel_;
    std::vector<DirectoryId> path_;
};

} // namespace

ProjectListing ProjectListing::scan(const QString& folderPath, const IgnoreRules& rules,
                                    const std::atomic<bool>* cancel)
{
    ProjectListing listing;
    Walker walker(listing, cancel);
    const QByteArray root = QFile::encodeName(folderPath);
    struct stat rootStatus;
    if (stat(root.constData(), &rootStatus) != 0 || !S_ISDIR(rootStatus.st_mode)) {
        qCWarning(lcBuilds).noquote() << "Not a folder:" << folderPath;
        return listing;
    }
    walker.enterRoot(rootStatus);
    for (const QByteArray& name : namesIn(root)) {
        if (walker.cancelled())
            break;
        const QByteArray path = root + '/' + name;
        const QString relative = QFile::decodeName(name);
        struct stat status;
        if (stat(path.constData(), &status) != 0)
            continue;
        if (S_ISREG(status.st_mode)) {
            if (rules.excludesFile(relative))
                listing.excluded.append(relative);
            else
                walker.addFile(path, relative, status);
        } else if (S_ISDIR(status.st_mode)) {
            if (rules.excludesDirectory(relative))
                listing.excluded.append(relative + QLatin1Char('/'));
            else
                walker.walk(path, relative + QLatin1Char('/'), status);
        }
    }
    listing.cancelled = walker.cancelled();
    return listing;
}
