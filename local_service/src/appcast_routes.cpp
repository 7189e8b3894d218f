#include "appcast_routes.h"

#include "json_reply.h"

#include <fstream>
#include <iterator>

namespace {

constexpr const char* kContentType = "application/rss+xml";

constexpr const char* kEmptyChannel = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>Quorix Desktop</title>
  </channel>
</rss>
)";

} // namespace

AppcastRoutes::AppcastRoutes(std::optional<std::string> appcastPath)
    : appcastPath_(std::move(appcastPath))
{
}

void AppcastRoutes::install(httplib::Server& server)
{
    server.Get("/quorix-desktop/quorix-desktop-appcast/",
               [this](const httplib::Request&, httplib::Response& response) { appcast(response); });
}

void AppcastRoutes::appcast(httplib::Response& response) const
{
    if (!appcastPath_) {
        response.set_content(kEmptyChannel, kContentType);
        return;
    }
    std::ifstream file(*appcastPath_, std::ios::binary);
    if (!file.is_open()) {
        replyDetail(response, 500, "The appcast file could not be read.");
        return;
    }
    response.set_content(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
        kContentType);
}
