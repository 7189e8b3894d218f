#pragma once

#include <QMap>
#include <QString>
#include <optional>

// Field errors of a refused create or import application form.
struct ApplicationCreateImportErrors {
    std::optional<QString> name;
    std::optional<QString> bundleId;
    std::optional<QString> account;
    std::optional<QString> detail;
    std::optional<QString> nonFieldErrors;

    static ApplicationCreateImportErrors fromErrors(const QMap<QString, QString>& errors);
};
