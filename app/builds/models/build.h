#pragma once

#include "builds/models/build_codes.h"

#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <optional>

// The colour of a build's status, from the palette's standard colours.
enum class StatusColor { green, red, orange, blue, pink, purple };

// One build as the service describes it. Every field may be absent.
struct Build {
    std::optional<QString> key;
    std::optional<QString> name;
    std::optional<QString> application;
    // The key of the application, which its name may not single out.
    std::optional<QString> applicationKey;
    // Always present once parsed: the build type as text, in lower case ("null"
    // when the service sent none).
    std::optional<BuildTypeCode> buildType;
    std::optional<QString> creator;
    std::optional<QString> flutterVersion;
    std::optional<QString> minSdk;
    std::optional<QString> appVersion;
    std::optional<qint64> buildNumber;
    std::optional<QString> mode;
    std::optional<QString> target;
    std::optional<QString> flavor;
    std::optional<QString> status;
    std::optional<BuildStatusCode> statusCode;
    std::optional<QString> certificate;
    std::optional<QString> profile;
    std::optional<QString> remoteDesktopStatus;
    std::optional<QString> finishTime;
    // What the service says went wrong with a failed build.
    std::optional<QString> errorMessage;
    // The local project folder the build was started from; set only by the
    // start-build form on the build it has just started.
    std::optional<QString> projectFolder;

    // None when the value is not an object or a member has a type the service
    // never sends (texts, or an integer build number, or null).
    static std::optional<Build> fromJson(const QJsonValue& json);

    bool isInProgress() const;
    bool isConfig() const;
    bool isWaitingInstance() const;
    bool isInProgressOrConfig() const;
    bool hasSucceeded() const;
    bool hasFailed() const;
    bool isStopped() const;
    bool isAdHoc() const;
    bool isConfiguration() const;
    StatusColor statusColor() const;
    // "dd/MM/yyyy HH:mm"; a time with a zone designator is written in UTC, one
    // without is written as it stands. None when absent or unreadable.
    std::optional<QString> finishTimeFormatted() const;

    bool operator==(const Build&) const = default;
};

Q_DECLARE_METATYPE(Build)
