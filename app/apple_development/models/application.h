#pragma once

#include "apple_development/models/developer_account.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

// An app identifier registered with the service, belonging to a developer
// account. Two records denote the same application when their keys are equal.
struct Application {
    QString key;
    QString name;
    QString appleName;
    QString bundleId;
    std::optional<DeveloperAccount> account;

    // None unless every text member is a text and "account", when present and
    // not null, is a developer account.
    static std::optional<Application> fromJson(const QJsonValue& json);
    QJsonObject toJson() const;

    // The account's label when there is an account, else the long form that
    // ends in ", account: null)".
    QString toString() const;

    bool operator==(const Application& other) const { return key == other.key; }
};

Q_DECLARE_METATYPE(Application)
