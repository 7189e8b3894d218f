/*
 * Reads a request body as a JSON object and takes text fields from it. readJsonObject() answers
 * the request itself when it returns nothing, so the caller just stops; the field readers only add
 * to the caller's FieldErrors, so several faults can be reported in one reply.
 */
#include "json_body.h"

namespace {

std::string trimmed(const std::string& text)
{
    constexpr const char* kWhiteSpace = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos)
        return {};
    // For two spaces, "ab" and a line feed, first is 2 and the last is 3, so the length is 3 - 2 +
    // 1 = 2.
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

} // namespace

std::optional<Json> readJsonObject(const httplib::Request& request, httplib::Response& response)
{
    // An empty body counts as an object without fields, so missing fields are reported by name
    // instead of as a parse error.
    if (request.body.empty())
        return Json::object();
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded()) {
        replyDetail(response, 400, "JSON parse error.");
        return std::nullopt;
    }
    if (!body.is_object()) {
        FieldErrors errors;
        errors.add("non_field_errors",
                   std::string("Invalid data. Expected a dictionary, but got ") + body.type_name() +
                       ".");
        errors.reply(response);
        return std::nullopt;
    }
    return body;
}

std::optional<std::string> requiredText(const Json& body, const std::string& field,
                                        FieldErrors& errors, Blanks blanks)
{
    const auto member = body.find(field);
    if (member == body.end() || member->is_null()) {
        errors.add(field, kRequiredMessage);
        return std::nullopt;
    }
    if (!member->is_string()) {
        errors.add(field, "Not a valid string.");
        return std::nullopt;
    }
    std::string text = member->get<std::string>();
    if (blanks == Blanks::Trimmed)
        text = trimmed(text);
    // Checked after trimming, so a text of spaces alone is blank under Blanks::Trimmed but passes
    // otherwise.
    if (text.empty()) {
        errors.add(field, "This field may not be blank.");
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> optionalText(const Json& body, const std::string& field,
                                        FieldErrors& errors)
{
    const auto member = body.find(field);
    if (member == body.end())
        return std::nullopt;
    // Unlike in requiredText(), null is an error here and an empty text is returned as it is. Only
    // errors tells a wrong type from an absent field.
    if (!member->is_string()) {
        errors.add(field, "Not a valid string.");
        return std::nullopt;
    }
    return member->get<std::string>();
}
