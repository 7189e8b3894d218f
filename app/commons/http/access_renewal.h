#pragma once

#include <QCoroTask>
#include <QString>

// Renews the session's token when the service refuses it (401). The session
// side registers one in the locator while a user is signed in; the request
// layer asks it once per call and repeats a GET that it renewed for.
class AccessRenewal {
public:
    virtual ~AccessRenewal() = default;
    // Completes with true once a token other than `refusedToken` is
    // registered, renewing it unless that has happened since; callers that
    // ask at the same time share one renewal.
    virtual QCoro::Task<bool> renewRefused(QString refusedToken) = 0;
};
