#include "apple_forms.h"

#include "json_body.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <string_view>

namespace {

const std::regex kAppleIdentifier("[A-Z0-9]{10}");
const std::regex
    kUuid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
const std::regex kBundleId("[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+");

constexpr std::size_t kMaximumTextLength = 255;

// A text field of the multipart form; blank and missing ones are errors unless optional.
std::optional<std::string> formText(const httplib::Request& request, const std::string& field,
                                    FieldErrors& errors, bool optional = false)
{
    if (!request.has_file(field) || !request.get_file_value(field).filename.empty()) {
        if (optional)
            return std::string();
        errors.add(field, kRequiredMessage);
        return std::nullopt;
    }
    std::string text = request.get_file_value(field).content;
    if (text.size() > kMaximumTextLength) {
        errors.add(field, "Ensure this field has no more than 255 characters.");
        return std::nullopt;
    }
    if (text.empty() && !optional) {
        errors.add(field, "This field may not be blank.");
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> matching(std::optional<std::string> text, const std::regex& pattern,
                                    const std::string& field, const std::string& message,
                                    FieldErrors& errors)
{
    // The length check keeps the matcher's recursion short.
    if (text && (text->size() > kMaximumTextLength || !std::regex_match(*text, pattern))) {
        errors.add(field, message);
        return std::nullopt;
    }
    return text;
}

} // namespace

bool isPkcs8PemPrivateKey(const std::string& text)
{
    static const std::string begin = "-----BEGIN PRIVATE KEY-----";
    static const std::string end = "-----END PRIVATE KEY-----";
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    if (first == text.end())
        return false;
    const auto last =
        std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), isSpace).base();
    const std::string_view pem(&*first, static_cast<std::size_t>(last - first));
    if (!pem.starts_with(begin) || !pem.ends_with(end) || pem.size() <= begin.size() + end.size())
        return false;
    const std::string_view body = pem.substr(begin.size(), pem.size() - begin.size() - end.size());
    std::size_t base64Characters = 0;
    for (const char c : body) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')
            ++base64Characters;
        else if (!isSpace(c))
            return false;
    }
    return base64Characters > 0;
}

std::optional<DeveloperAccountRecord> readDeveloperAccountForm(const httplib::Request& request,
                                                               FieldErrors& errors)
{
    const auto name = formText(request, "name", errors, true);
    const auto appleId =
        matching(formText(request, "apple_id", errors), kAppleIdentifier, "apple_id",
                 "Enter a valid team ID: 10 upper-case letters or digits.", errors);
    const auto apiKeyId =
        matching(formText(request, "api_key_id", errors), kAppleIdentifier, "api_key_id",
                 "Enter a valid key ID: 10 upper-case letters or digits.", errors);
    const auto apiIssuerId = matching(formText(request, "api_issuer_id", errors), kUuid,
                                      "api_issuer_id", "Enter a valid issuer ID: a UUID.", errors);
    std::optional<std::string> privateKey;
    if (!request.has_file("api_private_key") ||
        request.get_file_value("api_private_key").filename.empty())
        errors.add("api_private_key", "No file was submitted.");
    else if (const std::string& content = request.get_file_value("api_private_key").content;
             !isPkcs8PemPrivateKey(content))
        errors.add("api_private_key",
                   "Upload a PKCS#8 private key in PEM form (-----BEGIN PRIVATE KEY-----).");
    else
        privateKey = content;
    if (!errors.empty())
        return std::nullopt;
    DeveloperAccountRecord account;
    account.name = *name;
    account.appleId = *appleId;
    account.apiKeyId = *apiKeyId;
    account.apiIssuerId = *apiIssuerId;
    account.privateKey = *privateKey;
    return account;
}

std::optional<NewApplication> readApplicationForm(const Json& body, FieldErrors& errors)
{
    const auto name = requiredText(body, "name", errors, Blanks::Trimmed);
    const auto bundleId =
        matching(requiredText(body, "bundle_id", errors, Blanks::Trimmed), kBundleId, "bundle_id",
                 "Enter a bundle ID in reverse-domain form, such as com.example.app.", errors);
    const auto account = requiredText(body, "account", errors, Blanks::Kept);
    const auto appleCreate = body.find("apple_create");
    if (appleCreate == body.end() || !appleCreate->is_boolean())
        errors.add("apple_create", "Must be a valid boolean.");
    if (!errors.empty())
        return std::nullopt;
    return NewApplication{*name, *bundleId, *account, appleCreate->get<bool>()};
}
