#pragma once

#include "build_store.h"
#include "request_authenticator.h"

#include <httplib.h>
#include <optional>

// The build named by the first match of the request's path when the caller
// may see it (their own, or shared with them); answers 401 or 404 itself
// otherwise.
std::optional<ServiceBuild> visibleBuild(const BuildStore& store,
                                         const RequestAuthenticator& authenticator,
                                         const httplib::Request& request,
                                         httplib::Response& response);
