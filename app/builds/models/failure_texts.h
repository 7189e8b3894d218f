#pragma once

#include "builds/models/build.h"
#include "builds/models/build_failure.h"

#include <QString>
#include <QStringList>

// The texts a failure of a build is shown and shared with.
namespace FailureTexts {

// What reported it: "Compiler", "Dart", "Linker", ...
QString kindName(BuildFailure::Kind kind);
// "path:line", or the path alone when the failure has no line; empty without a path.
QString location(const QString& path, int line);
// The failure in one line, for a notification: the file's name and line
// before the message, as compilers write them, cut to `maxLength` characters.
QString oneLine(const BuildFailure& failure, qsizetype maxLength = 200);
// A log line without its colour codes and line end.
QString plainLogLine(QString line);

// What "Copy failure" puts on the clipboard.
struct Report {
    Build build;
    BuildFailure cause;
    // Where the cause is, as the screen shows it.
    QString location;
    // The log lines of the cause with the lines above it.
    QStringList context;
};
// The report as Markdown: the build and its cause, the service's message, the
// log lines in a code block, then the build's settings.
QString markdown(const Report& report);

} // namespace FailureTexts
