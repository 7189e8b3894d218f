/*
 * Joins a stacked widget to the router that fills it, and forwards back navigation to that router.
 */
#include "router/router_view.h"

#include "router/stack_router.h"

RouterView::RouterView(AppRouter* app, std::optional<RouteId> owner,
                       std::vector<Route> initialStack, QWidget* parent)
    : QStackedWidget(parent)
    , router_(new StackRouter(app, owner, this))
{
    // The stack is filled during construction, so the first screen already exists when the
    // constructor returns.
    router_->replaceAll(std::move(initialStack));
}

bool RouterView::canGoBack() const
{
    return router_->canPop();
}

void RouterView::goBack()
{
    router_->pop();
}

// The connection ends when the context object is destroyed.
void RouterView::watch(QObject* context, std::function<void()> onChange)
{
    connect(router_, &StackRouter::stackChanged, context, std::move(onChange));
}
