#pragma once

#include "builds/models/build.h"
#include "commons/http/api_response.h"

#include <QCoroTask>
#include <QList>

// The build endpoints of the service.
class BuildServices {
public:
    // GET "api/v1/builds/?all=true": the user's builds and those of teammates,
    // in the service's order.
    static QCoro::Task<APIResponse<QList<Build>>> getBuilds();
};
