#pragma once

#include "json_reply.h"

#include <string>

// Messages per field, answered as {"field": ["message", ...], ...}; the field
// "non_field_errors" holds the messages about the request as a whole.
class FieldErrors {
public:
    void add(const std::string& field, const std::string& message);
    bool empty() const;

    void reply(httplib::Response& response, int status = 400) const;

private:
    Json messages_ = Json::object();
};
