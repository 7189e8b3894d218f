#pragma once

#include "router/route_completion.h"
#include "router/routes.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>
#include <vector>

class AppRouter;
class RouterView;

// One stack of routes: the root stack (owner: none) or the stack of a section of
// the home frame (owner: the section route). A route that lives elsewhere in
// the table is handed to the stack that holds it, switching the home frame's
// section when needed, so every operation takes any route of the table.
class StackRouter : public QObject {
    Q_OBJECT
public:
    StackRouter(AppRouter* app, std::optional<RouteId> owner, RouterView* view);
    ~StackRouter() override;

    // The router of the nearest stack a widget is shown in.
    static StackRouter* of(const QWidget* widget);

    // Opens the route on top of its stack; completes with the value it is popped
    // with (no value when it is removed otherwise). Opening a section route shows
    // that section and completes at once.
    QCoro::Task<QVariant> push(Route route);
    // Replaces the top route of the route's stack.
    void replace(Route route);
    // Replaces the whole stack that holds the routes (all of one stack).
    void replaceAll(std::vector<Route> routes);
    // Shows the route where it already is in its stack, removing what covers it,
    // or pushes it there; then opens the route's children inside it.
    void navigate(Route route);
    // Removes this stack's top route, completing its push with the value.
    void pop(QVariant value = {});
    bool canPop() const;
    // Shows the home frame's section with this tab index.
    void switchTab(int index);

    std::optional<RouteId> owner() const { return owner_; }
    std::vector<RouteId> stack() const;
    QWidget* currentScreen() const;

    // A covered stack drops the screens of its routes; uncovered, it rebuilds
    // the top one. The home frame covers sections not kept alive when hidden.
    void setCovered(bool covered);

signals:
    void stackChanged();

private:
    struct Entry {
        Route route;
        QPointer<QWidget> screen;
        std::shared_ptr<RouteCompletion> completion = std::make_shared<RouteCompletion>();
    };

    std::shared_ptr<RouteCompletion> open(const Route& route);
    // Shows the home frame's section (root router only) and returns its router.
    StackRouter* openSection(int index);
    StackRouter* holderOf(RouteId id);
    bool showSectionRoute(const Route& route);
    void openChildren(const Route& route);

    std::shared_ptr<RouteCompletion> pushHere(const Route& route);
    void replaceHere(const Route& route);
    void replaceAllHere(const std::vector<Route>& routes);
    void navigateHere(const Route& route);

    void showTop();
    void discardScreen(Entry& entry);
    std::vector<Entry> takeFrom(std::size_t index);
    static void completeRemoved(std::vector<Entry>& removed);

    QPointer<AppRouter> app_;
    std::optional<RouteId> owner_;
    RouterView* view_;
    std::vector<Entry> entries_;
    bool covered_ = false;
    // A discarded screen held the keyboard focus: the next screen shown takes it.
    bool focusToTop_ = false;
};
