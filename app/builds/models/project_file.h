#pragma once

#include <QString>
#include <optional>

// A file that a build's log names, found in the local project folder the
// build came from. A relative path (as Dart gives them) is relative to the
// project folder. An absolute path of the build machine maps onto the longest
// trailing part of it that is a file of the project
// ("/Users/builder/project/ios/Runner/AppDelegate.swift" onto
// "ios/Runner/AppDelegate.swift"). Code that is not the project's own has no
// local file: a path through the pods, the pub cache, the plug-in links,
// Carthage, Swift packages, Dart's generated files, Xcode's derived data or a
// bundle (".app", ".framework", ".xcframework", ".sdk", ".platform", which
// holds the SDKs); so has a path with "..", or one that leads out of the
// folder through a link.
struct ProjectFile {
    // The file on this computer, absolute.
    QString localPath;
    // The same, relative to the project folder, with "/" between its parts.
    QString relativePath;

    static std::optional<ProjectFile> find(const QString& projectFolder,
                                           const QString& reportedPath);
};
