#pragma once

#include <QMap>
#include <QString>
#include <optional>

// Field errors of a refused sign-in, taken from the service's error body.
struct CredentialsErrors {
    std::optional<QString> email;
    std::optional<QString> password;
    std::optional<QString> nonFieldErrors;

    static CredentialsErrors fromErrors(const QMap<QString, QString>& errors);
};

// Field errors of a refused sign-up.
struct CredentialsRegisterErrors {
    std::optional<QString> email;
    std::optional<QString> username;
    std::optional<QString> password;
    std::optional<QString> nonFieldErrors;

    static CredentialsRegisterErrors fromErrors(const QMap<QString, QString>& errors);
};
