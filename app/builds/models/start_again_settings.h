#pragma once

#include "builds/models/build.h"

#include <QString>
#include <optional>

// What the start-build form takes from a finished build to start it again:
// its settings, the next build number when its type publishes, and the
// folder it was started from when this computer started it.
struct StartAgainSettings {
    // Identifiers of the form's build types and modes; empty when the build's
    // own is not one the form offers.
    QString buildType;
    QString mode;
    std::optional<QString> applicationKey;
    std::optional<QString> applicationName;
    std::optional<QString> flutterVersion;
    QString minSdk;
    QString appVersion;
    QString buildNumber;
    QString target;
    QString flavor;
    // Empty when the build was not started here.
    QString folder;

    static StartAgainSettings of(const Build& build, const QString& rememberedFolder);

    bool operator==(const StartAgainSettings&) const = default;
};
