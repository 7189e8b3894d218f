#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

struct Application;

// An Apple developer account (an App Store Connect API key) registered with the
// service. Two records denote the same account when their keys are equal.
struct DeveloperAccount {
    QString key;
    QString name;
    QString appleId;
    QString apiKeyId;
    QString manager;
    QList<Application> applications;

    // None unless every text member is a text and "applications", when present
    // and not null, is an array of applications.
    static std::optional<DeveloperAccount> fromJson(const QJsonValue& json);
    // Without the applications.
    QJsonObject toJson() const;

    // "Main (k1)": the label of the account in every list of accounts.
    QString toString() const;

    bool operator==(const DeveloperAccount& other) const { return key == other.key; }
};

Q_DECLARE_METATYPE(DeveloperAccount)

// The two records refer to each other; both are complete after either header.
#include "apple_development/models/application.h"
