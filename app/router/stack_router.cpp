/*
 * Keeps a stack of routes and shows the screen of the top one in its RouterView. Opening a section
 * route selects a home tab; other routes go to the router whose owner is their parent, where the
 * "Here" methods change the entries. Those methods update the stack, show the new top and emit
 * stackChanged before completing the removed routes, so waiting coroutines meet a settled stack. A
 * screen is built when first needed and can be dropped while its entry stays, to be rebuilt later
 * from the same route.
 */
#include "router/stack_router.h"

#include "commons/controls/focus_handover.h"
#include "router/app_router.h"
#include "router/route_table.h"
#include "router/router_view.h"
#include "router/section_host.h"

#include <QLoggingCategory>
#include <utility>

Q_LOGGING_CATEGORY(lcRouter, "quorix.router")

StackRouter::StackRouter(AppRouter* app, std::optional<RouteId> owner, RouterView* view)
    : QObject(view)
    , app_(app)
    , owner_(owner)
    , view_(view)
{
}

// Wakes coroutines still waiting on a route in this stack, with an empty value; otherwise they
// would never resume.
StackRouter::~StackRouter()
{
    for (Entry& entry : entries_)
        entry.completion->complete({});
}

// Finds the nearest enclosing view, so a widget inside a tab gets its section's router and not the
// root one.
StackRouter* StackRouter::of(const QWidget* widget)
{
    for (const QWidget* step = widget; step; step = step->parentWidget()) {
        if (const auto* view = qobject_cast<const RouterView*>(step))
            return view->router();
    }
    return nullptr;
}

QCoro::Task<QVariant> StackRouter::push(Route route)
{
    // Only the completion is awaited; the router may be gone when it resumes.
    const std::shared_ptr<RouteCompletion> completion = open(route);
    co_return co_await completion->wait();
}

std::shared_ptr<RouteCompletion> StackRouter::open(const Route& route)
{
    // A section is never an entry that can be popped, so the caller's wait ends at once.
    if (showSectionRoute(route))
        return RouteCompletion::completed();
    return holderOf(route.id)->pushHere(route);
}

void StackRouter::replace(Route route)
{
    if (!showSectionRoute(route))
        holderOf(route.id)->replaceHere(route);
}

void StackRouter::replaceAll(std::vector<Route> routes)
{
    if (routes.empty())
        qFatal("a stack of routes cannot be empty");
    if (!showSectionRoute(routes.front()))
        holderOf(routes.front().id)->replaceAllHere(routes);
}

void StackRouter::navigate(Route route)
{
    if (!showSectionRoute(route))
        holderOf(route.id)->navigateHere(route);
}

// Works on this router's own stack and never on another's. The last entry always stays.
void StackRouter::pop(QVariant value)
{
    if (!canPop()) {
        qCWarning(lcRouter) << "pop ignored: nothing below the top route";
        return;
    }
    std::vector<Entry> removed = takeFrom(entries_.size() - 1);
    qCDebug(lcRouter) << "pop" << RouteTable::fullPath(removed.front().route.id);
    showTop();
    emit stackChanged();
    removed.front().completion->complete(std::move(value));
}

bool StackRouter::canPop() const
{
    return entries_.size() > 1;
}

void StackRouter::switchTab(int index)
{
    app_->root()->openSection(index);
}

std::vector<RouteId> StackRouter::stack() const
{
    std::vector<RouteId> ids;
    for (const Entry& entry : entries_)
        ids.push_back(entry.route.id);
    return ids;
}

QWidget* StackRouter::currentScreen() const
{
    return entries_.empty() ? nullptr : entries_.back().screen.data();
}

// Entries survive while covered, so routes can still change; uncovering builds only the top screen
// again.
void StackRouter::setCovered(bool covered)
{
    covered_ = covered;
    if (covered) {
        for (Entry& entry : entries_)
            discardScreen(entry);
    } else {
        showTop();
    }
}

StackRouter* StackRouter::openSection(int index)
{
    if (owner_)
        qFatal("only the root router opens sections");
    // Drops whatever lies above home, or pushes home if it is not in the stack.
    navigateHere(HomeRoute());
    auto* host = dynamic_cast<SectionHost*>(currentScreen());
    if (!host)
        qFatal("the home route's screen shows no sections");
    return host->showSection(index);
}

// For teamDetail the parent is teamHome, so the root opens tab 4 and returns that tab's router. A
// top-level route has no parent and matches the root, so the parent dereferenced at the end is
// always set. Callers handle section routes first, since their parent, home, has no tab index.
StackRouter* StackRouter::holderOf(RouteId id)
{
    const std::optional<RouteId> parent = RouteTable::parentOf(id);
    if (parent == owner_)
        return this;
    StackRouter* root = app_->root();
    if (this != root)
        return root->holderOf(id);
    return openSection(RouteTable::sectionIndex(*parent));
}

// Section routes live in the home frame's tabs rather than in a stack: opening
// one shows its section and opens its children there.
bool StackRouter::showSectionRoute(const Route& route)
{
    const int index = RouteTable::sectionIndex(route.id);
    if (index < 0)
        return false;
    StackRouter* section = app_->root()->openSection(index);
    for (const Route& child : route.children)
        section->navigate(child);
    return true;
}

void StackRouter::openChildren(const Route& route)
{
    for (const Route& child : route.children)
        navigate(child);
}

std::shared_ptr<RouteCompletion> StackRouter::pushHere(const Route& route)
{
    qCDebug(lcRouter) << "push" << RouteTable::fullPath(route.id);
    // Frees the widget of a covered route such as login, whose state is then lost; its entry
    // remains.
    if (!entries_.empty() && !RouteTable::entry(entries_.back().route.id).keptAliveWhenCovered)
        discardScreen(entries_.back());
    entries_.push_back(Entry{route, nullptr});
    // Copied out because the calls below may change the entries and invalidate a reference into
    // them.
    const std::shared_ptr<RouteCompletion> completion = entries_.back().completion;
    showTop();
    emit stackChanged();
    openChildren(route);
    return completion;
}

void StackRouter::replaceHere(const Route& route)
{
    qCDebug(lcRouter) << "replace with" << RouteTable::fullPath(route.id);
    // The check for an empty stack keeps the unsigned subtraction from wrapping around.
    std::vector<Entry> removed = takeFrom(entries_.empty() ? 0 : entries_.size() - 1);
    pushHere(route);
    completeRemoved(removed);
}

void StackRouter::replaceAllHere(const std::vector<Route>& routes)
{
    qCDebug(lcRouter) << "replace all with" << RouteTable::fullPath(routes.back().id);
    std::vector<Entry> removed = takeFrom(0);
    for (const Route& route : routes) {
        if (RouteTable::parentOf(route.id) != owner_)
            qFatal("routes replacing a stack must all belong to it");
        entries_.push_back(Entry{route, nullptr});
    }
    // Only the last route gets a screen and its children opened now; those below are built when
    // they come to the top.
    showTop();
    emit stackChanged();
    openChildren(routes.back());
    completeRemoved(removed);
}

void StackRouter::navigateHere(const Route& route)
{
    const auto found =
        std::find_if(entries_.rbegin(), entries_.rend(),
                     [&route](const Entry& entry) { return entry.route.id == route.id; });
    if (found == entries_.rend()) {
        pushHere(route);
        return;
    }
    // This is the number of entries to keep. With three entries and a match on the middle one it
    // is 2, so only the third is removed.
    const auto index = static_cast<std::size_t>(entries_.rend() - found);
    // Already on top: the entry keeps its screen and its original arguments, and only the children
    // are opened.
    if (index == entries_.size() && entries_.back().screen) {
        openChildren(route);
        return;
    }
    qCDebug(lcRouter) << "navigate back to" << RouteTable::fullPath(route.id);
    std::vector<Entry> removed = takeFrom(index);
    showTop();
    emit stackChanged();
    openChildren(route);
    completeRemoved(removed);
}

void StackRouter::showTop()
{
    // The flag is cleared even when nothing can be shown, so an old request cannot move the focus
    // later.
    const bool takeFocus = std::exchange(focusToTop_, false);
    if (entries_.empty() || covered_)
        return;
    Entry& top = entries_.back();
    if (!top.screen) {
        top.screen = app_->buildScreen(top.route);
        view_->addWidget(top.screen);
    }
    view_->setCurrentWidget(top.screen);
    // A screen that placed the focus itself as it appeared keeps that place.
    if (takeFocus && !FocusHandover::holds(top.screen))
        FocusHandover::giveTo(top.screen);
}

void StackRouter::discardScreen(Entry& entry)
{
    if (!entry.screen)
        return;
    // Checked before the widget is removed and hidden, as that would move the focus away.
    if (FocusHandover::holds(entry.screen))
        focusToTop_ = true;
    view_->removeWidget(entry.screen);
    entry.screen->hide();
    // Deletion is deferred because the request may come from a handler of this very screen.
    entry.screen->deleteLater();
    entry.screen = nullptr;
}

// Removes the entries from the index up and hands them to the caller, who must complete them once
// the stack is settled. An index equal to the size removes nothing.
std::vector<StackRouter::Entry> StackRouter::takeFrom(std::size_t index)
{
    std::vector<Entry> removed;
    for (std::size_t i = index; i < entries_.size(); ++i) {
        discardScreen(entries_[i]);
        removed.push_back(std::move(entries_[i]));
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index), entries_.end());
    return removed;
}

// Routes removed by anything other than pop give their waiters an empty value.
void StackRouter::completeRemoved(std::vector<Entry>& removed)
{
    for (Entry& entry : removed)
        entry.completion->complete({});
}
