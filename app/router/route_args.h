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

// Arguments of the team detail screen. `team` holds the team record.
struct TeamDetailRouteArgs {
    QVariant team = {};
};

// The argument record a route carries to its screen, or none.
class RouteArgs {
public:
    RouteArgs() = default;
    RouteArgs(BuildDetailRouteArgs args)
        : value_(std::move(args))
    {
    }
    RouteArgs(TeamDetailRouteArgs args)
        : value_(std::move(args))
    {
    }

    bool isEmpty() const { return !value_.has_value(); }

    // The record when it is of type T, else null.
    template <class T> const T* as() const { return std::any_cast<T>(&value_); }

private:
    std::any value_;
};
