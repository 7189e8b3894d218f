#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>

// Members keep the order in which they were written.
using Json = nlohmann::ordered_json;

void replyJson(httplib::Response& response, int status, const Json& body);

// An error answer of the form {"detail": text}.
void replyDetail(httplib::Response& response, int status, const std::string& detail);
