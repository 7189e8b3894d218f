/*
 * Gets the app version and build number out of pubspec text in two steps: yaml-cpp finds the
 * top-level value, then the text is split at the plus sign and each half is checked by itself.
 */
#include "builds/packaging/pubspec_version.h"

#include "builds/builds_log.h"
#include "builds/packaging/start_settings_rules.h"

#include <QStringList>
#include <yaml-cpp/yaml.h>

namespace {

// The top-level `version` as text; none when absent or not a plain value.
std::optional<QString> versionOf(const QByteArray& yaml)
{
    // yaml-cpp reports a syntax error by throwing; caught here, it becomes "no version" and does
    // not reach the caller.
    try {
        const YAML::Node root = YAML::Load(yaml.toStdString());
        if (!root.IsMap())
            return std::nullopt;
        const YAML::Node version = root["version"];
        if (!version.IsScalar())
            return std::nullopt;
        return QString::fromStdString(version.Scalar());
    } catch (const YAML::Exception& error) {
        qCWarning(lcBuilds).noquote() << "pubspec.yaml is not valid YAML:" << error.what();
        return std::nullopt;
    }
}

} // namespace

PubspecVersion PubspecVersion::parse(const QByteArray& yaml)
{
    const std::optional<QString> version = versionOf(yaml);
    if (!version) {
        qCWarning(lcBuilds) << "Error: No version found in pubspec.yaml";
        return {};
    }
    const QStringList pieces = version->split(QLatin1Char('+'));
    // "1.2.3+4" gives two pieces; "1.2.3" gives one and "1+2+3" three, and both are turned down.
    if (pieces.size() != 2) {
        qCWarning(lcBuilds).noquote()
            << QStringLiteral(
                   "Error in pubspec.yaml file line \"%1:\" should be of shape \"1.0.0+1\"")
                   .arg(*version);
        return {};
    }
    // One bad half does not cost the other: "1.2+4" yields build number 4 and no app version.
    PubspecVersion result;
    if (isAppVersion(pieces[0]))
        result.appVersion = pieces[0];
    if (parseInteger(pieces[1]))
        result.buildNumber = pieces[1];
    return result;
}
