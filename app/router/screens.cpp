/*
 * Fills the router's factory map with functions that make a new screen without a parent on each
 * call; the stack view that shows the screen becomes its owner. Only the team detail factory reads
 * its arguments. Run this before the router's first view is created, or the splash route will get
 * a placeholder.
 */
#include "router/screens.h"

#include "main/home_view.h"
#include "main/splash_view.h"
#include "profile/views/profile_detail_view.h"
#include "router/app_router.h"
#include "team/views/team_detail_view.h"
#include "team/views/team_list_view.h"
#include "user/views/login_view.h"
#include "user/views/onboarding_form_view.h"
#include "user/views/register_view.h"

void registerScreens(AppRouter& router)
{
    router.setScreenFactory(RouteId::splash, [](const RouteArgs&) { return new SplashView; });
    router.setScreenFactory(RouteId::login, [](const RouteArgs&) { return new LoginView; });
    router.setScreenFactory(RouteId::register_, [](const RouteArgs&) { return new RegisterView; });
    router.setScreenFactory(RouteId::onboardingForm, [](const RouteArgs&) { return new OnboardingFormView; });
    router.setScreenFactory(RouteId::home, [](const RouteArgs&) { return new HomeView; });
    router.setScreenFactory(RouteId::teamList, [](const RouteArgs&) { return new TeamListView; });
    router.setScreenFactory(RouteId::teamDetail, [](const RouteArgs& args) {
        const auto* detail = args.as<TeamDetailRouteArgs>();
        // A missing record, or a variant that cannot be converted to Team, gives a default Team
        // rather than a failure.
        return new TeamDetailView(detail ? detail->team.value<Team>() : Team{});
    });
    router.setScreenFactory(RouteId::profileDetail,
                            [](const RouteArgs&) { return new ProfileDetailView; });
}
