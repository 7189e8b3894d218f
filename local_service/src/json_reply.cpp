/*
 * Serialises answers compactly, errors going through the same path.
 */
#include "json_reply.h"

void replyJson(httplib::Response& response, int status, const Json& body)
{
    response.status = status;
    // Invalid UTF-8 is replaced; the default handler would throw.
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                         "application/json");
}

void replyDetail(httplib::Response& response, int status, const std::string& detail)
{
    replyJson(response, status, Json{{"detail", detail}});
}
