#pragma once

#include "field_errors.h"

#include <optional>
#include <string>

// The fields of a sign-up request; a field is none when it is missing or unusable.
struct RegistrationFields {
    std::optional<std::string> email;
    std::optional<std::string> username;
    std::optional<std::string> password;
};

// Reads and checks the fields of a sign-up request, recording every problem in
// errors. Whether the e-mail address or username is taken is not checked here.
RegistrationFields readRegistration(const Json& body, FieldErrors& errors);
