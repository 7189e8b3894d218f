/*
 * Carries the messages of a refused submit from the error map to the form, each one optional.
 */
#pragma once

#include <QMap>
#include <QString>
#include <optional>

// Field errors of a refused add-developer-account form.
struct AppleAddErrors {
    std::optional<QString> name;
    std::optional<QString> appleId;
    std::optional<QString> apiKeyId;
    std::optional<QString> apiIssuerId;
    std::optional<QString> apiPrivateKey;
    // Concerns the submit as a whole, not one input; AppleAddViewModel fills it in when the answer
    // brought none.
    std::optional<QString> detail;
    std::optional<QString> nonFieldErrors;

    static AppleAddErrors fromErrors(const QMap<QString, QString>& errors);
};
