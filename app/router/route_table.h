#pragma once

#include "router/routes.h"

#include <QString>
#include <optional>
#include <vector>

// One line of the route table.
struct RouteEntry {
    RouteId id;
    const char* name;   // the route's name, e.g. "BuildsListRoute"
    const char* screen; // object name of the screen it shows, e.g. "BuildsListView"
    const char* path;   // relative to the parent; top-level paths begin with "/"
    std::optional<RouteId> parent;
    bool initial = false;
    bool keptAliveWhenCovered = true;
    std::optional<RouteId> emptyPathRedirect; // the child an empty child path opens
};

// The static table of every route: nesting, paths and options. The home frame's
// children are its sections, whose order gives the tab index.
namespace RouteTable {

// The line of a route; a route missing from the table stops the program.
const RouteEntry& entry(RouteId id);

std::optional<RouteId> parentOf(RouteId id);

// The child routes of a route, or the top-level routes for no route, in table order.
std::vector<RouteId> childrenOf(std::optional<RouteId> parent);

// The full address of a route, e.g. "/home/builds/builds/list".
QString fullPath(RouteId id);

// The top-level route shown first.
RouteId initialRoute();

// The sections of the home frame, by tab index.
int sectionCount();
RouteId sectionAt(int index);
// The tab index of a section route, or -1 for a route that is not a section.
int sectionIndex(RouteId id);

} // namespace RouteTable
