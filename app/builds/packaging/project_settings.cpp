/*
 * Loads the settings a project folder already holds and writes back those of a start. Reading
 * turns the project file into ordered lines and, for a Flutter project, adds the pubspec's
 * version. Saving goes from the input texts through `text`, which decides per key whether it gets
 * a line, to `write`, which puts the result on disk.
 */
#include "builds/packaging/project_settings.h"

#include "builds/builds_log.h"
#include "builds/packaging/start_settings_rules.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString quorixFilePath(const QString& folder)
{
    return folder + QStringLiteral("/.quorix");
}

QString pubspecPath(const QString& folder)
{
    return folder + QStringLiteral("/pubspec.yaml");
}

} // namespace

ProjectSettings ProjectSettings::read(const QString& folder, bool isFlutterProject)
{
    ProjectSettings settings;
    const QString quorixPath = quorixFilePath(folder);
    // Checked before opening, so that a folder without the file passes silently and only a failed
    // open is logged.
    if (QFileInfo::exists(quorixPath)) {
        QFile file(quorixPath);
        if (file.open(QIODevice::ReadOnly))
            settings.quorixLines = QuorixFile::parse(QString::fromUtf8(file.readAll()));
        else
            qCWarning(lcBuilds).noquote() << "Cannot read" << quorixPath << file.errorString();
    }
    if (isFlutterProject) {
        QFile pubspec(pubspecPath(folder));
        if (pubspec.open(QIODevice::ReadOnly))
            settings.pubspec = PubspecVersion::parse(pubspec.readAll());
    }
    return settings;
}

bool ProjectSettings::isFlutterProject(const QString& folder)
{
    return QFileInfo::exists(pubspecPath(folder));
}

QString SavedStartSettings::text() const
{
    QList<QuorixFileLine> lines;
    const auto add = [&lines](const char* key, const QString& value) {
        lines.append({QLatin1String(key), value});
    };
    // Writes the parsed number, not the typed text: "+08" is saved as 8, while "abc" or an empty
    // text adds no line.
    const auto addInteger = [&add](const char* key, const QString& text) {
        if (const auto number = parseInteger(text))
            add(key, QString::number(*number));
    };
    const auto addText = [&add](const char* key, const QString& text) {
        if (!text.isEmpty())
            add(key, text);
    };
    // Tests whether a key is set, not whether it is empty: a set but empty key still gets its
    // line.
    if (appKey)
        add("app-key", *appKey);
    add("build-type", buildType);
    addText("flutter", flutter);
    addText("minimal-ios-version", minimalIosVersion);
    addText("app-version", appVersion);
    addInteger("build-number", buildNumber);
    add("mode", mode);
    addText("target", target);
    addText("flavor", flavor);
    addInteger("tunnel-port", tunnelPort);
    addText("tunnel-host", tunnelHost);
    addInteger("tunnel-remote-port", tunnelRemotePort);
    return QuorixFile::compose(lines);
}

void SavedStartSettings::write(const QString& folder) const
{
    const QString path = quorixFilePath(folder);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failure in
    // one of the three steps leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text().toUtf8()) < 0 || !file.commit())
        qCWarning(lcBuilds).noquote() << "Cannot write" << path << file.errorString();
}
