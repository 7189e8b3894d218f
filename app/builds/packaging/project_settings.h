#pragma once

#include "builds/packaging/pubspec_version.h"
#include "builds/packaging/quorix_file.h"

#include <QList>
#include <QString>
#include <optional>

// The start settings a project folder holds: the lines of its ".quorix", in
// file order, and the version its "pubspec.yaml" declares.
struct ProjectSettings {
    QList<QuorixFileLine> quorixLines;
    PubspecVersion pubspec;

    // Reads the folder's ".quorix" and, for a Flutter project, its pubspec. A
    // file that is missing or cannot be read adds nothing (the latter is logged).
    static ProjectSettings read(const QString& folder, bool isFlutterProject);
    static bool isFlutterProject(const QString& folder);
};

// The settings a start saves into the project's ".quorix" for the next time.
// Texts are the inputs' texts; empty ones are left out, numbers are written
// as the numbers they hold and left out when they hold none.
struct SavedStartSettings {
    std::optional<QString> appKey;
    QString buildType;
    QString flutter;
    QString minimalIosVersion;
    QString appVersion;
    QString buildNumber;
    QString mode;
    QString target;
    QString flavor;
    QString tunnelPort;
    QString tunnelHost;
    QString tunnelRemotePort;

    QString text() const;
    // Replaces the folder's ".quorix" as a whole, or leaves it as it was
    // (logged) when it cannot be written.
    void write(const QString& folder) const;
};
