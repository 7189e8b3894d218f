#pragma once

#include "field_errors.h"

#include <optional>
#include <string>

// The request body as a JSON object; an empty body counts as {}. Anything else
// is answered with 400 here and gives none.
std::optional<Json> readJsonObject(const httplib::Request& request, httplib::Response& response);

enum class Blanks { Trimmed, Kept };

// A required text member. Missing, non-text and blank members are recorded in
// errors and give none. With Blanks::Trimmed the surrounding white space is
// removed first; with Blanks::Kept the text is taken exactly as sent.
std::optional<std::string> requiredText(const Json& body, const std::string& field,
                                        FieldErrors& errors, Blanks blanks);

// An optional text member, taken exactly as sent: none when it is missing; a
// member that is not text is recorded in errors and gives none.
std::optional<std::string> optionalText(const Json& body, const std::string& field,
                                        FieldErrors& errors);

inline const std::string kRequiredMessage = "This field is required.";
