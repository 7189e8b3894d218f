#pragma once

#include <QStringList>
#include <optional>

// What is left out of the upload archive: the patterns of ".quorixignore" and
// the built-in ones. Patterns are plain texts matched by substring against the
// path of an entry directly inside the project folder, relative to that folder,
// so the folder's own location never matters.
struct IgnoreRules {
    QStringList directoryPatterns;
    QStringList filePatterns;

    // The patterns of an ignore file's text. A line ending in "/" names a
    // directory and a file; one ending in "*" names the directory before "/*".
    static IgnoreRules parse(const QString& text);
    // The patterns of "{folderPath}/.quorixignore" (no patterns when there is
    // no such file); none when the file exists but cannot be read.
    static std::optional<IgnoreRules> read(const QString& folderPath);

    // These rules plus what is never uploaded (build outputs, tool caches,
    // version control, the client's own files).
    IgnoreRules withBuiltIns() const;

    bool excludesDirectory(const QString& relativePath) const;
    bool excludesFile(const QString& relativePath) const;
};
