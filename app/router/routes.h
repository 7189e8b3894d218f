/*
 * Defines the value that describes a navigation request and one small type for each destination.
 * The derived types add constructors but no fields, so they can be passed and stored as plain
 * Route values without losing anything. Their constructors fix the route id and decide what a
 * caller may supply: an argument record, child routes or nothing.
 */
#pragma once

#include "router/route_args.h"

#include <vector>

// Every route of the table (see RouteTable for paths, options and nesting).
enum class RouteId {
    // The order here carries no meaning, as tab order comes from the route table. A new value
    // needs a line in that table, because looking up a route without one stops the program.
    splash,
    login,
    // The underscore is needed because "register" is a reserved word in C++.
    register_,
    onboardingForm,
    home,
    profileHome,
    profileDetail,
    buildsHome,
    buildsList,
    builds,
    buildDetail,
    applicationsHome,
    applicationsList,
    applicationsCreate,
    applicationsImport,
    appleHome,
    appleList,
    appleAdd,
    teamHome,
    teamList,
    teamDetail,
};

// A route to open: which one, its argument record, and the child routes to open
// inside it (only routes that host others take children).
struct Route {
    RouteId id;
    // Empty for routes without arguments, in which case as<T>() gives null for any record type.
    RouteArgs args;
    // Opened in order, after the route itself is shown, with navigate rather than push. A child
    // that is already in its stack is therefore returned to instead of being added twice.
    std::vector<Route> children;
};

struct SplashRoute : Route {
    SplashRoute()
        : Route{RouteId::splash, {}, {}}
    {
    }
};
struct LoginRoute : Route {
    LoginRoute()
        : Route{RouteId::login, {}, {}}
    {
    }
    // The record converts to RouteArgs implicitly; its type must match the one the screen's
    // factory asks for.
    explicit LoginRoute(LoginRouteArgs args)
        : Route{RouteId::login, std::move(args), {}}
    {
    }
};
struct RegisterRoute : Route {
    RegisterRoute()
        : Route{RouteId::register_, {}, {}}
    {
    }
};
struct OnboardingFormRoute : Route {
    OnboardingFormRoute()
        : Route{RouteId::onboardingForm, {}, {}}
    {
    }
};
struct HomeRoute : Route {
    // Children let one request reach a nested screen. Home with a child teamHome that itself has a
    // child teamDetail shows home, selects the team tab and opens the detail there.
    explicit HomeRoute(std::vector<Route> children = {})
        : Route{RouteId::home, {}, std::move(children)}
    {
    }
};
struct ProfileHomeRoute : Route {
    explicit ProfileHomeRoute(std::vector<Route> children = {})
        : Route{RouteId::profileHome, {}, std::move(children)}
    {
    }
};
struct ProfileDetailRoute : Route {
    ProfileDetailRoute()
        : Route{RouteId::profileDetail, {}, {}}
    {
    }
};
struct BuildsHomeRoute : Route {
    explicit BuildsHomeRoute(std::vector<Route> children = {})
        : Route{RouteId::buildsHome, {}, std::move(children)}
    {
    }
};
struct BuildsListRoute : Route {
    BuildsListRoute()
        : Route{RouteId::buildsList, {}, {}}
    {
    }
};
struct BuildsRoute : Route {
    BuildsRoute()
        : Route{RouteId::builds, {}, {}}
    {
    }
    explicit BuildsRoute(BuildsRouteArgs args)
        : Route{RouteId::builds, std::move(args), {}}
    {
    }
};
struct BuildDetailRoute : Route {
    // There is no default constructor, so a build detail cannot be requested without its record.
    explicit BuildDetailRoute(BuildDetailRouteArgs args)
        : Route{RouteId::buildDetail, std::move(args), {}}
    {
    }
};
struct ApplicationsHomeRoute : Route {
    explicit ApplicationsHomeRoute(std::vector<Route> children = {})
        : Route{RouteId::applicationsHome, {}, std::move(children)}
    {
    }
};
struct ApplicationsListRoute : Route {
    ApplicationsListRoute()
        : Route{RouteId::applicationsList, {}, {}}
    {
    }
};
struct ApplicationsCreateRoute : Route {
    ApplicationsCreateRoute()
        : Route{RouteId::applicationsCreate, {}, {}}
    {
    }
};
struct ApplicationsImportRoute : Route {
    ApplicationsImportRoute()
        : Route{RouteId::applicationsImport, {}, {}}
    {
    }
};
struct AppleHomeRoute : Route {
    explicit AppleHomeRoute(std::vector<Route> children = {})
        : Route{RouteId::appleHome, {}, std::move(children)}
    {
    }
};
struct AppleListRoute : Route {
    AppleListRoute()
        : Route{RouteId::appleList, {}, {}}
    {
    }
};
struct AppleAddRoute : Route {
    AppleAddRoute()
        : Route{RouteId::appleAdd, {}, {}}
    {
    }
};
struct TeamHomeRoute : Route {
    explicit TeamHomeRoute(std::vector<Route> children = {})
        : Route{RouteId::teamHome, {}, std::move(children)}
    {
    }
};
struct TeamListRoute : Route {
    TeamListRoute()
        : Route{RouteId::teamList, {}, {}}
    {
    }
};
struct TeamDetailRoute : Route {
    // Here too the record is required at compile time, though the variant inside it may still be
    // empty.
    explicit TeamDetailRoute(TeamDetailRouteArgs args)
        : Route{RouteId::teamDetail, std::move(args), {}}
    {
    }
};
