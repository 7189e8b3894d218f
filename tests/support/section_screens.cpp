#include "section_screens.h"

#include "locator.h"
#include "main/home_view.h"
#include "router.h"

QWidget* sectionScreen(RouteId section)
{
    auto* home = qobject_cast<HomeView*>(locator().get<AppRouter>()->root()->currentScreen());
    StackRouter* stack = home ? home->sectionRouter(RouteTable::sectionIndex(section)) : nullptr;
    return stack ? stack->currentScreen() : nullptr;
}
