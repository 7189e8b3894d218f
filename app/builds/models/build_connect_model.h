#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <optional>

// The connection details of a configuration build's machine.
struct BuildConnectModel {
    QString key;
    QString name;
    QString hostIp;
    QString rustdeskId;
    QString rustdeskPassword;
    int remoteDesktopPort = 0;
    int sshPort = 0;
    QString password; // of the user "quorix" on the machine
    QDateTime stopTime;

    bool operator==(const BuildConnectModel&) const = default;

    // None when a key is missing or of the wrong type; `problem` then names it.
    static std::optional<BuildConnectModel> fromJson(const QJsonValue& json,
                                                     QString* problem = nullptr);
};
