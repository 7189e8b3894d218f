/*
 * Ties two HTTP routes to the service state and an authenticator. Both are held by reference and
 * the installed handlers capture this, so all three must outlive the server's use of the routes.
 */
#pragma once

#include "onboarding_questionnaire.h"
#include "request_authenticator.h"
#include "service_state.h"

#include <httplib.h>

// GET /api/v1/onboarding-questions/ and POST /api/v1/onboarding-answers/, both authenticated.
class OnboardingRoutes {
public:
    OnboardingRoutes(ServiceState& state, const RequestAuthenticator& authenticator);

    void install(httplib::Server& server);

private:
    void questions(const httplib::Request& request, httplib::Response& response) const;
    void answers(const httplib::Request& request, httplib::Response& response);

    ServiceState& state_;
    const RequestAuthenticator& authenticator_;
    const OnboardingQuestionnaire questionnaire_;
};
