#pragma once

#include <QString>
#include <QtGlobal>

// One failure recognised in a build log: where it stands in the log (offsets,
// never copies of the log) and what it says.
struct BuildFailure {
    enum class Severity { error, warning };
    // What kind of tool reported it.
    enum class Kind { compiler, dart, linker, xcodebuild, cocoapods, signing, flutter, other };
    Severity severity = Severity::error;
    Kind kind = Kind::other;
    // A trailer that only repeats that the build failed ("** ARCHIVE FAILED **",
    // "The following build commands failed:", ...): never the first cause when a
    // cause stands above it.
    bool consequence = false;
    // One line, colour codes stripped; a block's lines joined (e.g. the undefined symbols).
    QString message;
    // The path as the log gives it (remote absolute, or relative for Dart); empty when none.
    QString path;
    int line = 0;            // 0 when none
    int column = 0;          // 0 when none
    qsizetype logLine = 0;   // index of the first log line of the failure
    qsizetype lineCount = 1; // log lines the failure spans (block, source and caret lines)
};
