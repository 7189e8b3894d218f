#pragma once

#include <QMap>
#include <QString>
#include <optional>

// The messages of the start-build form: one per part of the form, read from the
// field errors of a refused start or set by the form's own checks.
struct BuildErrors {
    std::optional<QString> folder;
    std::optional<QString> application;
    std::optional<QString> provisioningProfile;
    std::optional<QString> buildType;
    std::optional<QString> flutterVersion;
    std::optional<QString> minSdk;
    std::optional<QString> appVersion;
    std::optional<QString> buildNumber;
    std::optional<QString> mode;
    std::optional<QString> target;
    std::optional<QString> flavor;
    // Set only by the form's checks; the service never names the tunnel.
    std::optional<QString> tunnelPort;
    std::optional<QString> tunnelHost;
    std::optional<QString> tunnelRemotePort;
    std::optional<QString> nonFieldErrors;
    std::optional<QString> detail;

    // The messages of the service's field errors; names the form does not show
    // ("key", "name", "creator", "source") are left out.
    static BuildErrors fromErrors(const QMap<QString, QString>& errors);

    bool operator==(const BuildErrors&) const = default;
};
