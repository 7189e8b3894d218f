/*
 * Decides by substring tests which entries stay out of the upload archive. The ignore file's text
 * goes from read to parse, which sorts its lines into directory and file patterns. The exclude
 * methods test only the patterns of their own object, so the built-in ones count only on the
 * result of withBuiltIns.
 */
#include "builds/packaging/ignore_rules.h"

#include "builds/builds_log.h"
#include "builds/packaging/text_lines.h"

#include <QFile>

namespace {

bool containsAny(const QString& path, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        if (path.contains(pattern))
            return true;
    }
    return false;
}

// An empty pattern would match every entry; such a line names nothing.
void addPattern(QStringList& patterns, const QString& pattern, const QString& line)
{
    if (pattern.isEmpty()) {
        qCDebug(lcBuilds).noquote() << "Ignore line names nothing:" << line;
        return;
    }
    patterns.append(pattern);
}

} // namespace

IgnoreRules IgnoreRules::parse(const QString& text)
{
    IgnoreRules rules;
    for (const QString& line : textLines(text)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.endsWith(QLatin1Char('/')))
            addPattern(rules.directoryPatterns, line.chopped(1), line);
        if (line.endsWith(QLatin1Char('*')))
            addPattern(rules.directoryPatterns, line.size() >= 2 ? line.chopped(2) : QString(),
                       line);
        else
            addPattern(rules.filePatterns, line, line);
    }
    return rules;
}

std::optional<IgnoreRules> IgnoreRules::read(const QString& folderPath)
{
    QFile file(folderPath + QStringLiteral("/.quorixignore"));
    if (!file.exists())
        return IgnoreRules{};
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcBuilds).noquote() << "Cannot read .quorixignore:" << file.errorString();
        // Differs from the empty rules of a missing file, so a caller can stop instead of packing
        // what the user wanted left out.
        return std::nullopt;
    }
    return parse(QString::fromUtf8(file.readAll()));
}

IgnoreRules IgnoreRules::withBuiltIns() const
{
    // Works on a copy, so the parsed rules stay unchanged and repeated calls do not pile up
    // patterns.
    IgnoreRules rules = *this;
    rules.directoryPatterns << QStringLiteral("build") << QStringLiteral("windows")
                            << QStringLiteral("linux") << QStringLiteral(".dart_tool")
                            << QStringLiteral(".pub-cache") << QStringLiteral(".pub")
                            << QStringLiteral(".git") << QStringLiteral(".gradle");
    rules.filePatterns << QStringLiteral("source.zip") << QStringLiteral(".app.zip")
                       << QStringLiteral("quorix.patch");
    return rules;
}

bool IgnoreRules::excludesDirectory(const QString& relativePath) const
{
    return containsAny(relativePath, directoryPatterns);
}

bool IgnoreRules::excludesFile(const QString& relativePath) const
{
    return containsAny(relativePath, filePatterns);
}
