/*
 * Gathers messages in one JSON object, which is itself the reply's body.
 */
#include "field_errors.h"

void FieldErrors::add(const std::string& field, const std::string& message)
{
    // A new field starts as null, which push_back turns into an array.
    messages_[field].push_back(message);
}

bool FieldErrors::empty() const
{
    return messages_.empty();
}

void FieldErrors::reply(httplib::Response& response, int status) const
{
    replyJson(response, status, messages_);
}
