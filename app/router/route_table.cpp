/*
 * Holds the route table as a constant array and answers questions about it by scanning the lines.
 * Nesting is stored only as each line's parent, so children, full paths and tab indexes are all
 * worked out from that field and the order of the lines. Moving a line whose parent is home
 * therefore changes the tab indexes.
 */
#include "router/route_table.h"

#include <QLoggingCategory>
#include <algorithm>
#include <array>

namespace {

using R = RouteId;

// clang-format off
const std::array<RouteEntry, 22> table{{
    {R::splash,             "SplashRoute",             "SplashView",             "/",                {},                    true,  true,  {}},
    {R::login,              "LoginRoute",              "LoginView",              "/login",           {},                    false, false, {}},
    {R::register_,          "RegisterRoute",           "RegisterView",           "/register",        {},                    false, false, {}},
    {R::onboardingForm,     "OnboardingFormRoute",     "OnboardingFormView",     "/onboarding_form", {},                    false, false, {}},
    {R::home,               "HomeRoute",               "HomeView",               "/home",            {},                    false, true,  R::buildsHome},
    {R::profileHome,        "ProfileHomeRoute",        "ProfileHomeView",        "profile",          R::home,               false, true,  R::profileDetail},
    {R::profileDetail,      "ProfileDetailRoute",      "ProfileDetailView",      "detail",           R::profileHome,        false, true,  {}},
    {R::buildsHome,         "BuildsHomeRoute",         "BuildsHomeView",         "builds",           R::home,               false, true,  R::buildsList},
    {R::buildsList,         "BuildsListRoute",         "BuildsListView",         "builds/list",      R::buildsHome,         false, true,  {}},
    {R::builds,             "BuildsRoute",             "BuildsView",             "builds/start",     R::buildsHome,         false, true,  {}},
    {R::buildDetail,        "BuildDetailRoute",        "BuildDetailView",        "build/:build",     R::buildsHome,         false, true,  {}},
    {R::buildCompare,       "BuildCompareRoute",       "BuildCompareView",       "build/:build/compare", R::buildsHome,     false, true,  {}},
    {R::applicationsHome,   "ApplicationsHomeRoute",   "ApplicationsHomeView",   "applications",     R::home,               false, false, R::applicationsList},
    {R::applicationsList,   "ApplicationsListRoute",   "ApplicationsListView",   "list",             R::applicationsHome,   false, true,  {}},
    {R::applicationsCreate, "ApplicationsCreateRoute", "ApplicationsCreateView", "create",           R::applicationsHome,   false, true,  {}},
    {R::applicationsImport, "ApplicationsImportRoute", "ApplicationsImportView", "import",           R::applicationsHome,   false, true,  {}},
    {R::appleHome,          "AppleHomeRoute",          "AppleHomeView",          "apple",            R::home,               false, false, R::appleList},
    {R::appleList,          "AppleListRoute",          "AppleListView",          "list",             R::appleHome,          false, true,  {}},
    {R::appleAdd,           "AppleAddRoute",           "AppleAddView",           "add",              R::appleHome,          false, true,  {}},
    {R::teamHome,           "TeamHomeRoute",           "TeamHomeView",           "team",             R::home,               false, true,  R::teamList},
    {R::teamList,           "TeamListRoute",           "TeamListView",           "list",             R::teamHome,           false, true,  {}},
    {R::teamDetail,         "TeamDetailRoute",         "TeamDetailView",         "detail",           R::teamHome,           false, true,  {}},
}};
// clang-format on

} // namespace

namespace RouteTable {

// The reference points into the static table, so callers may keep it.
const RouteEntry& entry(RouteId id)
{
    const auto found = std::find_if(table.begin(), table.end(),
                                    [id](const RouteEntry& line) { return line.id == id; });
    if (found == table.end())
        qFatal("route %d is not in the route table", static_cast<int>(id));
    return *found;
}

// Top-level routes have no parent and give an empty optional, which is also the owner value of the
// root router.
std::optional<RouteId> parentOf(RouteId id)
{
    return entry(id).parent;
}

std::vector<RouteId> childrenOf(std::optional<RouteId> parent)
{
    std::vector<RouteId> children;
    for (const RouteEntry& line : table) {
        // Two empty optionals compare equal, so passing no parent picks out the top-level lines.
        if (line.parent == parent)
            children.push_back(line.id);
    }
    return children;
}

// Climbs to the top-level route by recursion and joins the parts with slashes on the way back. For
// applicationsList this gives "/home", then "/home/applications", then "/home/applications/list".
// Parameters stay as written, so buildDetail ends in "build/:build".
QString fullPath(RouteId id)
{
    const RouteEntry& line = entry(id);
    const QString path = QString::fromLatin1(line.path);
    return line.parent ? fullPath(*line.parent) + u'/' + path : path;
}

// Relies on one line of the table being flagged as initial, which is the splash route; the result
// of the search is used without a check.
RouteId initialRoute()
{
    const auto found = std::find_if(table.begin(), table.end(),
                                    [](const RouteEntry& line) { return line.initial; });
    return found->id;
}

int sectionCount()
{
    return static_cast<int>(childrenOf(RouteId::home).size());
}

// The inverse of sectionIndex: index 0 is profileHome, 1 is buildsHome and 4 is teamHome. An index
// outside the range stops the program.
RouteId sectionAt(int index)
{
    const std::vector<RouteId> sections = childrenOf(RouteId::home);
    if (index < 0 || index >= static_cast<int>(sections.size()))
        qFatal("no home section with index %d", index);
    return sections[static_cast<std::size_t>(index)];
}

// Only direct children of home count. teamHome gives 4, while teamList, one level deeper, and home
// itself both give -1. StackRouter uses that -1 to tell routes kept in a stack from those shown as
// tabs.
int sectionIndex(RouteId id)
{
    const std::vector<RouteId> sections = childrenOf(RouteId::home);
    const auto found = std::find(sections.begin(), sections.end(), id);
    return found == sections.end() ? -1 : static_cast<int>(found - sections.begin());
}

} // namespace RouteTable
