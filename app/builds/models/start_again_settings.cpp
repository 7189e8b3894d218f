/*
 * Turns a build into the values that fill the form for starting it again. The static method of
 * gathers them field by field, sending type, mode and build number through helpers that give an
 * empty string when the build has nothing usable. Fields that stay optional pass through
 * unlessEmpty, so a missing text and an empty one look the same afterwards.
 */
#include "builds/models/start_again_settings.h"

#include "builds/models/start_options.h"

namespace {

QString buildTypeIdentifier(const Build& build)
{
    if (!build.buildType)
        return {};
    // These texts equal the identifiers in buildTypeMap; a change to one needs the same change in
    // the other.
    switch (build.buildType->meaning()) {
    case BuildKind::configuration:
        return QStringLiteral("configuration");
    case BuildKind::development:
        return QStringLiteral("development");
    case BuildKind::adHoc:
        return QStringLiteral("ad-hoc");
    case BuildKind::distribution:
        return QStringLiteral("distribution");
    case BuildKind::validation:
        return QStringLiteral("validation");
    case BuildKind::publication:
        return QStringLiteral("publication");
    case BuildKind::other:
        break;
    }
    return {};
}

QString modeIdentifier(const Build& build)
{
    const QString mode = build.mode.value_or(QString()).toLower();
    // Lower case comes first because labelOf compares exactly: "Release" becomes "release" and is
    // found, while an unknown or missing mode gives an empty string.
    return labelOf(modeMap(), mode) ? mode : QString();
}

// A publication build's number must be above the last one published.
QString nextBuildNumber(const Build& build)
{
    if (!build.buildNumber)
        return {};
    const bool publishes = build.buildType && *build.buildType == BuildKind::publication;
    // Build 41 gives "42" for a publication and "41" for another type or none.
    return QString::number(*build.buildNumber + (publishes ? 1 : 0));
}

std::optional<QString> unlessEmpty(const std::optional<QString>& text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

} // namespace

StartAgainSettings StartAgainSettings::of(const Build& build, const QString& rememberedFolder)
{
    StartAgainSettings settings;
    settings.buildType = buildTypeIdentifier(build);
    settings.mode = modeIdentifier(build);
    settings.applicationKey = unlessEmpty(build.applicationKey);
    settings.applicationName = unlessEmpty(build.application);
    settings.flutterVersion = unlessEmpty(build.flutterVersion);
    settings.minSdk = build.minSdk.value_or(QString());
    settings.appVersion = build.appVersion.value_or(QString());
    settings.buildNumber = nextBuildNumber(build);
    settings.target = build.target.value_or(QString());
    settings.flavor = build.flavor.value_or(QString());
    settings.folder = rememberedFolder;
    return settings;
}
