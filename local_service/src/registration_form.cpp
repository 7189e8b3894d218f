/*
 * Checks the e-mail address, username and password of a sign-up request by syntax and length.
 * readRegistration fetches each field, then applies the helpers above it to those that are
 * present, so one reply can name problems in several fields at once.
 */
#include "registration_form.h"

#include "json_body.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

constexpr std::size_t kMinimumPasswordLength = 8;
constexpr std::size_t kMaximumUsernameLength = 150;
constexpr std::size_t kMaximumEmailLength = 254;

// Counts the UTF-8 bytes that do not continue a character, so limits apply to code points: "é" is
// the bytes C3 A9, of which only C3 counts.
std::size_t characterCount(const std::string& utf8)
{
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](unsigned char byte) { return (byte & 0xC0) != 0x80; }));
}

bool isAsciiAlphanumeric(unsigned char c)
{
    // The range test comes first, so a locale cannot make bytes above ASCII count as letters.
    return c < 0x80 && std::isalnum(c);
}

bool isValidDomainLabel(std::string_view label)
{
    // The test for emptiness has to come first, as front and back need at least one character.
    return !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-' &&
           std::all_of(label.begin(), label.end(),
                       [](unsigned char c) { return isAsciiAlphanumeric(c) || c == '-'; });
}

bool isValidDomain(std::string_view domain)
{
    std::size_t labels = 0;
    std::string_view last;
    // Cuts the domain at its dots, leaving the final label in last. "mail.example.com" gives three
    // labels and "com"; "example..com" and a trailing dot fail on an empty label.
    for (std::size_t start = 0;;) {
        const auto dot = domain.find('.', start);
        last = domain.substr(start,
                             dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!isValidDomainLabel(last))
            return false;
        ++labels;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return labels >= 2 && last.size() >= 2 &&
           std::all_of(last.begin(), last.end(),
                       [](unsigned char c) { return c < 0x80 && std::isalpha(c); });
}

bool isValidLocalPart(std::string_view local)
{
    constexpr std::string_view kForbidden = "()<>[]\\,;:\"@";
    // Dots may separate parts but not lead, trail or double. The rest must be printable ASCII
    // without blanks, so quoted local parts are refused too.
    return !local.empty() && local.size() <= 64 && local.front() != '.' && local.back() != '.' &&
           local.find("..") == std::string_view::npos &&
           std::all_of(local.begin(), local.end(), [&](unsigned char c) {
               return c > 0x20 && c < 0x7F &&
                      kForbidden.find(static_cast<char>(c)) == std::string_view::npos;
           });
}

bool isValidUsername(const std::string& username)
{
    constexpr std::string_view kAllowed = "@.+-_";
    // Every byte above ASCII passes, which admits letters of other scripts without decoding them.
    // An empty name would pass as well; this test does not look at length.
    return std::all_of(username.begin(), username.end(), [&](unsigned char c) {
        return c >= 0x80 || isAsciiAlphanumeric(c) ||
               kAllowed.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

bool isValidEmailAddress(const std::string& address)
{
    const auto at = address.rfind('@');
    if (at == std::string::npos || address.size() > kMaximumEmailLength)
        return false;
    const std::string_view view(address);
    return isValidLocalPart(view.substr(0, at)) && isValidDomain(view.substr(at + 1));
}

} // namespace

RegistrationFields readRegistration(const Json& body, FieldErrors& errors)
{
    // Blanks around the password are kept, since they may be part of it, while the other two
    // fields are trimmed.
    RegistrationFields fields{requiredText(body, "email", errors, Blanks::Trimmed),
                              requiredText(body, "username", errors, Blanks::Trimmed),
                              requiredText(body, "password", errors, Blanks::Kept)};

    // A value that fails a check below stays in fields, so the caller must look at errors before
    // using them. The checks are independent: a username of 151 characters with a space in it gets
    // both messages.
    if (fields.email && !isValidEmailAddress(*fields.email))
        errors.add("email", "Enter a valid email address.");
    if (fields.username && characterCount(*fields.username) > kMaximumUsernameLength)
        errors.add("username", "Ensure this field has no more than 150 characters.");
    if (fields.username && !isValidUsername(*fields.username))
        errors.add("username", "Enter a valid username. This value may contain only letters, "
                               "numbers, and @/./+/-/_ characters.");
    if (fields.password && characterCount(*fields.password) < kMinimumPasswordLength)
        errors.add("password",
                   "This password is too short. It must contain at least 8 characters.");
    return fields;
}
