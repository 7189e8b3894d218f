/*
 * Holds the choices for starting a build and translates between identifiers and labels. The
 * lookups work on whichever list the caller passes, scan it from the front and return nullopt when
 * nothing matches.
 */
#include "builds/models/start_options.h"

#include "l10n/l10n.h"

const QList<StartOption>& modeMap()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid between
    // calls.
    static const QList<StartOption> modes{{QStringLiteral("debug"), QStringLiteral("Debug")},
                                          {QStringLiteral("profile"), QStringLiteral("Profile")},
                                          {QStringLiteral("release"), QStringLiteral("Release")}};
    return modes;
}

const QList<StartOption>& buildTypeMap()
{
    static const QList<StartOption> types{
        {QStringLiteral("configuration"), QStringLiteral("Configuration")},
        {QStringLiteral("development"), QStringLiteral("Development")},
        {QStringLiteral("ad-hoc"), QStringLiteral("Ad-hoc")},
        {QStringLiteral("distribution"), QStringLiteral("Distribution")},
        {QStringLiteral("validation"), QStringLiteral("Validation")},
        {QStringLiteral("publication"), QStringLiteral("Publication")}};
    return types;
}

std::optional<QString> labelOf(const QList<StartOption>& options, const QString& identifier)
{
    for (const StartOption& option : options) {
        // The comparison is exact, so "Ad-hoc" finds no label in buildTypeMap but "ad-hoc" does.
        if (option.identifier == identifier)
            return option.label;
    }
    return std::nullopt;
}

std::optional<QString> identifierOf(const QList<StartOption>& options, const QString& label)
{
    for (const StartOption& option : options) {
        if (option.label == label)
            return option.identifier;
    }
    return std::nullopt;
}

QString labelOf(FlutterVersionSource source)
{
    // Each value other than quorixFile gets the second text, so a new source added to the enum
    // would silently be shown as the latest version.
    return source == FlutterVersionSource::quorixFile
               ? L10n().buildDetailFlutterVersionSourceQuorixFile()
               : L10n().buildDetailFlutterVersionSourceLatestVersion();
}
