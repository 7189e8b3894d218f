/*
 * Builds the home frame and switches between its sections. A change of tab reaches activate, which
 * covers the section being left if it is not kept alive, builds or uncovers the new one, and fades
 * it in. sectionViews_ holds one slot per section, null until that section is first shown, and
 * shown_ is the index on screen, or -1 before the first activation. Choosing the current section's
 * rail entry again goes to returnToFirstScreen instead.
 */
#include "main/home_view.h"

#include "commons/controls/base_tab_view.h"
#include "commons/controls/custom_bottom_app_bar.h"
#include "commons/controls/custom_navigation_rail.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/tab_controller.h"
#include "locator.h"
#include "router/app_router.h"
#include "router/route_table.h"
#include "router/router_view.h"
#include "shared_providers.h"
#include "styles/colors.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int fadeDurationMs = 300;
constexpr int frameMargin = 14;

int defaultSection()
{
    // The home route's entry must have an empty-path redirect, as it is dereferenced unchecked.
    return RouteTable::sectionIndex(*RouteTable::entry(RouteId::home).emptyPathRedirect);
}

// The standard "ease" curve: cubic Bézier (0.25, 0.1) (0.25, 1).
QEasingCurve easeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

HomeView::HomeView(QWidget* parent)
    : QWidget(parent)
    , tabs_(new TabController(defaultSection(), this))
    , rail_(new CustomNavigationRail(tabs_))
    , sections_(new QStackedWidget)
{
    setObjectName(QStringLiteral("HomeView"));
    // Fills every slot up front, so that activate can index the list before any view exists.
    for (int i = 0; i < RouteTable::sectionCount(); ++i)
        sectionViews_.append(nullptr);

    sections_->setObjectName(QStringLiteral("homeSections"));
    auto* frame = new QHBoxLayout;
    frame->setContentsMargins(frameMargin, frameMargin, 0, frameMargin);
    frame->setSpacing(0);
    frame->addWidget(rail_);
    frame->addWidget(sections_, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(frame, 1);
    column->addWidget(new CustomBottomAppBar);

    connect(tabs_, &TabController::activeIndexChanged, this, &HomeView::activate);
    connect(rail_, &CustomNavigationRail::sectionReselected, this, &HomeView::returnToFirstScreen);
    connect(rail_, &CustomNavigationRail::logoutRequested, this,
            [] { locator().get<SharedProviders>()->userProvider().logout(); });
    // The controller got its index before the signal was connected, so the first section is
    // activated by hand.
    activate(tabs_->activeIndex());
}

StackRouter* HomeView::showSection(int index)
{
    tabs_->setActiveIndex(index);
    // Guarantees that the view exists before it is dereferenced below; if the tab change has
    // already activated this section, the call returns at once.
    activate(index);
    return sectionViews_[index]->router();
}

StackRouter* HomeView::sectionRouter(int index) const
{
    RouterView* view = sectionViews_.value(index);
    return view ? view->router() : nullptr;
}

void HomeView::activate(int index)
{
    if (index == shown_)
        return;
    if (shown_ >= 0 && !RouteTable::entry(RouteTable::sectionAt(shown_)).keptAliveWhenCovered)
        sectionViews_[shown_]->router()->setCovered(true);

    const RouteEntry& section = RouteTable::entry(RouteTable::sectionAt(index));
    // A reference to the slot, so that assigning the new view also stores it in the list.
    RouterView*& view = sectionViews_[index];
    if (!view) {
        auto app = locator().get<AppRouter>();
        view = new RouterView(app.get(), section.id, {Route{*section.emptyPathRedirect, {}, {}}});
        view->setObjectName(QString::fromLatin1(section.screen));
        sections_->addWidget(view);
    } else if (!section.keptAliveWhenCovered) {
        view->router()->setCovered(false);
    }
    sections_->setCurrentWidget(view);
    if (shown_ >= 0)
        fadeIn();
    // Set last, because the steps above need the previous index: to cover the old section, and to
    // skip the fade when it is still -1.
    shown_ = index;
}

void HomeView::returnToFirstScreen(int index)
{
    StackRouter* router = sectionRouter(index);
    // Nothing to do if the section was never shown or is already on its first screen.
    if (!router || !router->canPop())
        return;
    // A screen that asks before it is left (a build still running) leaves as
    // its back arrow does; it lands on the first screen itself.
    QWidget* screen = router->currentScreen();
    auto* frame = qobject_cast<BaseTabView*>(screen);
    if (!frame && screen)
        frame = screen->findChild<BaseTabView*>();
    if (frame && frame->hasOwnBackAction())
        frame->goBack();
    else
        router->navigate(Route{router->stack().front(), {}, {}});
}

void HomeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Arriving on the home frame, the focus goes to the section on show, not
    // to the navigation rail that comes first in the window.
    if (!FocusHandover::holds(this))
        FocusHandover::giveTo(sections_->currentWidget());
}

void HomeView::fadeIn()
{
    auto* effect = new QGraphicsOpacityEffect(sections_);
    effect->setOpacity(0);
    sections_->setGraphicsEffect(effect);
    // Owned by the effect. Installing a new effect deletes the old one and its animation, so a
    // fade started during another replaces it, and the earlier finished handler cannot remove the
    // new effect.
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(fadeDurationMs);
    animation->setEasingCurve(easeCurve());
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Drops the effect once the fade ends, so the sections are painted directly again.
    connect(animation, &QPropertyAnimation::finished, sections_,
            [sections = sections_] { sections->setGraphicsEffect(nullptr); });
    animation->start();
}

void HomeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The centre lies 78% across and 12% down, with a radius of 0.9 times the longer side: at 1000
    // by 600 that is (780, 72) and 900. Beyond the radius the background colour continues.
    QRadialGradient gradient(QPointF(width() * 0.78, height() * 0.12),
                             qMax(width(), height()) * 0.9);
    gradient.setColorAt(0, QColor::fromRgba(Colors::gradientCentre));
    gradient.setColorAt(1, QColor::fromRgba(Colors::background));
    painter.fillRect(rect(), gradient);
}
