#pragma once

#include "apple_development/models/application.h"
#include "apple_development/models/developer_account.h"

#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

// The user who created a team and manages it.
struct TeamManager {
    QString username;
    QString email;

    // None unless "username" and "email" are both texts.
    static std::optional<TeamManager> fromJson(const QJsonValue& json);
};

// Users sharing applications and developer accounts. Two records denote the
// same team when their keys are equal.
struct Team {
    QString key;
    QString name;
    std::optional<TeamManager> manager;
    QStringList members;
    // Linked to the team directly.
    QList<Application> applications;
    // Linked to the team, each with its own applications.
    QList<DeveloperAccount> appleDeveloperAccounts;

    // None unless "key" and "name" are texts and every other member present
    // (and not null) has its type: a manager object, an array of texts, arrays
    // of applications and of developer accounts.
    static std::optional<Team> fromJson(const QJsonValue& json);

    // Whether the user of this name manages the team; nobody signed in never does.
    bool isManager(const std::optional<QString>& username) const;
};

Q_DECLARE_METATYPE(Team)
