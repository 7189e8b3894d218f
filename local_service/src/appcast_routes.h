#pragma once

#include <httplib.h>
#include <optional>
#include <string>

// GET /quorix-desktop/quorix-desktop-appcast/: the update feed the client's splash
// screen reads. The file given at start is served verbatim and read anew for
// every request, so it can be edited while the service runs; without a file the
// feed is an RSS channel with no items. Item format: see README.md.
class AppcastRoutes {
public:
    explicit AppcastRoutes(std::optional<std::string> appcastPath);

    void install(httplib::Server& server);

private:
    void appcast(httplib::Response& response) const;

    std::optional<std::string> appcastPath_;
};
