#pragma once

#include "builds/models/tunnel_information.h"

#include <QVariant>
#include <any>
#include <optional>

// Arguments of the build detail screen. `buildObj` holds the build record.
struct BuildDetailRouteArgs {
    QVariant buildObj = {};
    std::optional<TunnelInformation> tunnelInformation = std::nullopt;
    bool previewFromList = false;
};

// Arguments of the start-build screen: `buildObj`, when set, holds a finished
// build whose settings the form starts from.
struct BuildsRouteArgs {
    QVariant buildObj = {};
};

// Arguments of the team detail screen. `team` holds the team record.
struct TeamDetailRouteArgs {
    QVariant team = {};
};

// Arguments of the sign-in screen shown when the session has ended: the
// e-mail address of the account, filled in; success returns to the screens
// left open when the same account signs in again.
struct LoginRouteArgs {
    QString email;
};

// The argument record a route carries to its screen, or none.
class RouteArgs {
public:
    RouteArgs() = default;
    RouteArgs(BuildDetailRouteArgs args)
        : value_(std::move(args))
    {
    }
    RouteArgs(BuildsRouteArgs args)
        : value_(std::move(args))
    {
    }
    RouteArgs(TeamDetailRouteArgs args)
        : value_(std::move(args))
    {
    }
    RouteArgs(LoginRouteArgs args)
        : value_(std::move(args))
    {
    }

    bool isEmpty() const { return !value_.has_value(); }

    // The record when it is of type T, else null.
    template <class T> const T* as() const { return std::any_cast<T>(&value_); }

private:
    std::any value_;
};
