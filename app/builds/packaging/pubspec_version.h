#pragma once

#include <QString>
#include <optional>

// The app version and build number of a "version: 1.2.3+4" line of pubspec.yaml.
struct PubspecVersion {
    std::optional<QString> appVersion;  // when it is three dot-separated numbers
    std::optional<QString> buildNumber; // when it is an integer

    // Reads the top-level `version` of a pubspec's YAML text. A missing or
    // malformed version (or a text that is not a YAML mapping) is logged and
    // gives neither value.
    static PubspecVersion parse(const QByteArray& yaml);
};
