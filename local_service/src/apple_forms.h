#pragma once

#include "apple_state.h"
#include "field_errors.h"

#include <httplib.h>
#include <optional>

// The multipart add-developer-account form: the text fields "name", "apple_id",
// "api_key_id", "api_issuer_id" and the file "api_private_key". Problems are
// recorded per field; the account comes back only when there is none.
std::optional<DeveloperAccountRecord> readDeveloperAccountForm(const httplib::Request& request,
                                                               FieldErrors& errors);

// The JSON create/import application body: "name", "bundle_id", "account",
// "apple_create".
std::optional<NewApplication> readApplicationForm(const Json& body, FieldErrors& errors);

// Whether the text looks like a PKCS#8 PEM private key.
bool isPkcs8PemPrivateKey(const std::string& text);
