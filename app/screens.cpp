/*
 * Ties route ids to functions that build their screens, in one pass over the router. Registration
 * builds no widget: the lambdas capture nothing and run when they are called, so arguments are
 * read at that moment. Factories whose view takes no arguments ignore them; the others ask for
 * their own argument type with `as` and test the pointer before using it. Each factory returns a
 * fresh widget, passes it no parent and keeps no pointer to it, so the caller has to take it over.
 */
#include "screens.h"

#include "apple_development/views/apple_add_view.h"
#include "apple_development/views/apple_list_view.h"
#include "apple_development/views/applications_form_views.h"
#include "apple_development/views/applications_list_view.h"
#include "builds/views/build_detail_view.h"
#include "builds/views/builds_list_view.h"
#include "builds/views/builds_view.h"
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
    // When `as` yields null, the view starts from a default LoginRouteArgs, so the pointer is
    // never read unchecked. The argument factories below follow the same pattern and need it kept
    // when one is added.
    router.setScreenFactory(RouteId::login, [](const RouteArgs& args) {
        const auto* login = args.as<LoginRouteArgs>();
        return new LoginView(login ? *login : LoginRouteArgs{});
    });
    router.setScreenFactory(RouteId::register_, [](const RouteArgs&) { return new RegisterView; });
    router.setScreenFactory(RouteId::onboardingForm,
                            [](const RouteArgs&) { return new OnboardingFormView; });
    router.setScreenFactory(RouteId::home, [](const RouteArgs&) { return new HomeView; });
    router.setScreenFactory(RouteId::buildsList,
                            [](const RouteArgs&) { return new BuildsListView; });
    router.setScreenFactory(RouteId::builds, [](const RouteArgs& args) -> QWidget* {
        const auto* start = args.as<BuildsRouteArgs>();
        return new BuildsView(start ? *start : BuildsRouteArgs{});
    });
    router.setScreenFactory(RouteId::buildDetail, [](const RouteArgs& args) -> QWidget* {
        const auto* detail = args.as<BuildDetailRouteArgs>();
        return new BuildDetailView(detail ? *detail : BuildDetailRouteArgs{});
    });
    router.setScreenFactory(RouteId::appleList, [](const RouteArgs&) { return new AppleListView; });
    router.setScreenFactory(RouteId::appleAdd, [](const RouteArgs&) { return new AppleAddView; });
    router.setScreenFactory(RouteId::applicationsList,
                            [](const RouteArgs&) { return new ApplicationsListView; });
    router.setScreenFactory(RouteId::applicationsCreate,
                            [](const RouteArgs&) { return new ApplicationsCreateView; });
    router.setScreenFactory(RouteId::applicationsImport,
                            [](const RouteArgs&) { return new ApplicationsImportView; });
    router.setScreenFactory(RouteId::teamList, [](const RouteArgs&) { return new TeamListView; });
    // There are two fallbacks here: null arguments give an empty Team, and so does a `team` value
    // that does not hold or convert to a Team. The view can therefore be built with an empty key.
    router.setScreenFactory(RouteId::teamDetail, [](const RouteArgs& args) {
        const auto* detail = args.as<TeamDetailRouteArgs>();
        return new TeamDetailView(detail ? detail->team.value<Team>() : Team{});
    });
    router.setScreenFactory(RouteId::profileDetail,
                            [](const RouteArgs&) { return new ProfileDetailView; });
}
