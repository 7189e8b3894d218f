#pragma once

#include "builds/models/build.h"
#include "front_end_process.h"
#include "local_service_process.h"

#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

// The service a walk runs against, as the variable QUORIX_WALK_SERVICE (set by
// CTest for the walks' further runs) asks: unset, the local service as it is;
// "production", its production profile with the waits shortened so that a
// walk stays short (every behaviour stays on); "front-end", the same behind
// nginx (front_end_process.h), as a production service is reached: TLS,
// HTTP/2, compressed answers, the storage origin behind it too.
class WalkService {
public:
    // Starts the local service with `arguments` (and the front end); false
    // when either did not start.
    bool start(QStringList arguments);
    // Where the client reaches the service.
    QUrl address() const;
    // The requests the front end answered over another protocol than HTTP/2;
    // none without a front end.
    QStringList requestsNotOverHttp2() const;

private:
    LocalServiceProcess service_;
    std::unique_ptr<FrontEndProcess> frontEnd_;
};

// Whether the walk runs against the production profile.
bool walksProductionService();

// The build of that name as the service has it now, asked for the signed-in
// user's list; none when the list could not be fetched or has no such build.
std::optional<Build> buildAtService(const QString& name);
