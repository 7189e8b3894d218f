/*
 * Finds the local project file that a path from a build log stands for. The path is split into
 * parts and refused if one of them leads through outside code. What remains is tested on disk by
 * fileIn, once for a relative path and once for each shortened form of an absolute one. Nothing is
 * cached, so a result reflects the disk at the time of the call.
 */
#include "builds/models/project_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {

bool isOutsideCode(const QString& part)
{
    static const QStringList folders{QStringLiteral("Pods"),      QStringLiteral(".pub-cache"),
                                     QStringLiteral(".symlinks"), QStringLiteral("DerivedData"),
                                     QStringLiteral("Carthage"),  QStringLiteral("SourcePackages"),
                                     QStringLiteral(".dart_tool")};
    static const QStringList bundles{QStringLiteral(".app"), QStringLiteral(".framework"),
                                     QStringLiteral(".xcframework"), QStringLiteral(".sdk"),
                                     QStringLiteral(".platform")};
    // Folder names must equal the whole part, bundle names only end it: "Runner.app" is refused,
    // "Pods2" is not.
    return part == QLatin1String("..") || folders.contains(part) ||
           std::any_of(bundles.begin(), bundles.end(),
                       [&part](const QString& bundle) { return part.endsWith(bundle); });
}

// The file at `relative` in the project, when it is a file inside the folder
// once links are followed.
std::optional<ProjectFile> fileIn(const QDir& project, const QString& canonicalProject,
                                  const QString& relative)
{
    const QFileInfo info(project.filePath(relative));
    if (!info.isFile())
        return std::nullopt;
    const QString canonical = info.canonicalFilePath();
    // The added "/" keeps sibling folders out: with the project at "/work/app", a link into
    // "/work/app2" would pass a bare prefix test.
    if (!canonical.startsWith(canonicalProject + u'/'))
        return std::nullopt;
    return ProjectFile{QDir::cleanPath(info.absoluteFilePath()), relative};
}

} // namespace

std::optional<ProjectFile> ProjectFile::find(const QString& projectFolder,
                                             const QString& reportedPath)
{
    if (projectFolder.isEmpty() || reportedPath.isEmpty())
        return std::nullopt;
    const QDir project(projectFolder);
    const QString canonicalProject = project.canonicalPath();
    // The canonical path is empty when the folder does not exist; the prefix in fileIn would then
    // be a bare "/", which fits every absolute path.
    if (canonicalProject.isEmpty())
        return std::nullopt;
    QStringList parts = reportedPath.split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    if (parts.isEmpty() || std::any_of(parts.begin(), parts.end(), isOutsideCode))
        return std::nullopt;
    if (!reportedPath.startsWith(u'/'))
        return fileIn(project, canonicalProject, parts.join(u'/'));
    // Drops one more leading part each round, so the longest match wins: "/a/lib/main.dart" is
    // tried as "a/lib/main.dart", then "lib/main.dart", then "main.dart".
    for (qsizetype first = 0; first < parts.size(); ++first) {
        if (auto found = fileIn(project, canonicalProject, parts.mid(first).join(u'/')))
            return found;
    }
    return std::nullopt;
}
