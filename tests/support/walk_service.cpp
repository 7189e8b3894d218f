/*
 * Starts the service in the form the environment variable names, and nginx before it when asked.
 * Whether frontEnd_ is set then decides which address clients get and whether there are requests
 * to check. It is destroyed before service_, so nginx stops first.
 */
#include "walk_service.h"

#include "builds/services/build_services.h"

#include <QtGlobal>

namespace {

bool walksThroughFrontEnd()
{
    return qEnvironmentVariable("QUORIX_WALK_SERVICE") == QLatin1String("front-end");
}

} // namespace

bool walksProductionService()
{
    // The front-end walk runs the production profile too, so it counts here.
    return walksThroughFrontEnd() ||
           qEnvironmentVariable("QUORIX_WALK_SERVICE") == QLatin1String("production");
}

bool WalkService::start(QStringList arguments)
{
    if (walksProductionService())
        arguments << QStringList{
            "--profile",    "production", "--store-seconds",      "2", "--prepare-seconds", "2",
            "--async-stop", "2",          "--drop-streams-every", "8"};
    if (!walksThroughFrontEnd())
        return service_.start(arguments);
    // Chosen here because both processes need the same number: the service listens on it and nginx
    // forwards to it.
    const int storagePort = FrontEndProcess::freePort();
    if (!service_.start(arguments << "--storage-port" << QString::number(storagePort)))
        return false;
    frontEnd_ = std::make_unique<FrontEndProcess>();
    if (!frontEnd_->start({service_.port(), storagePort}))
        return false;
    frontEnd_->trustInThisProcess();
    return true;
}

QUrl WalkService::address() const
{
    return frontEnd_ ? frontEnd_->baseUrl() : service_.baseUrl();
}

QStringList WalkService::requestsNotOverHttp2() const
{
    if (!frontEnd_)
        return {};
    QStringList others;
    // "HTTP/1.1 GET /x 200" is listed, "HTTP/2.0 GET /x 200" is not.
    for (const QString& request : frontEnd_->requests())
        if (!request.startsWith(QLatin1String("HTTP/2.0 ")))
            others << request;
    return others;
}

std::optional<Build> buildAtService(const QString& name)
{
    // Asks the service afresh, whereas listedBuild() reads the list the client holds.
    const auto builds = QCoro::waitFor(BuildServices::getBuilds());
    if (builds.hasError)
        return std::nullopt;
    for (const Build& build : *builds.data) {
        if (build.name == name)
            return build;
    }
    return std::nullopt;
}
