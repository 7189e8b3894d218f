/*
 * Builds the welcome screen that offers first steps in place of a list of builds. Three cards in a
 * row each run a callback that goes to another screen through the router, and a line of text below
 * them links to the tutorials. Everything is set up once in the constructor, and the widget keeps
 * no state of its own.
 */
#include "builds/views/builds_list_empty.h"

#include "builds/views/welcome_card.h"
#include "commons/controls/link_line.h"
#include "commons/utils/documentation.h"
#include "commons/utils/link_opening.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

void openTutorials()
{
    openLink(QUrl(Documentation::page(QStringLiteral("/en/latest/tutorial/index.html"))));
}

// The card is returned without a parent; the caller must put it in a layout, which gives it one.
// The card is also the context of the connection, so the action cannot run after the card is gone.
WelcomeCard* card(const QString& name, const QString& illustration, const QString& text,
                  std::function<void()> action)
{
    auto* card = new WelcomeCard(illustration, text);
    card->setObjectName(name);
    QObject::connect(card, &WelcomeCard::clicked, card, std::move(action));
    return card;
}

} // namespace

BuildsListEmpty::BuildsListEmpty(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("buildsListEmpty"));
    const L10n l10n;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(40);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(40);
    cards->addWidget(card(QStringLiteral("buildsListWelcomeCreateBuild"),
                          QStringLiteral(":/img/illustrations/welcome-build.svg"),
                          l10n.buildsListWelcomeCreateBuild(),
                          [] { locator().get<AppRouter>()->push(BuildsRoute()); }));
    // The target is a nested route: the home route is given the add page as its child, so both are
    // set up by one navigate call. The application card does the same, while the build card pushes
    // a single route.
    cards->addWidget(
        card(QStringLiteral("buildsListWelcomeLinkAccount"),
             QStringLiteral(":/img/illustrations/welcome-account.svg"),
             l10n.buildsListWelcomeLinkAccount(),
             [] { locator().get<AppRouter>()->navigate(AppleHomeRoute({AppleAddRoute()})); }));
    cards->addWidget(card(QStringLiteral("buildsListWelcomeLinkApp"),
                          QStringLiteral(":/img/illustrations/welcome-application.svg"),
                          l10n.buildsListWelcomeLinkApp(), [] {
                              locator().get<AppRouter>()->navigate(
                                  ApplicationsHomeRoute({ApplicationsCreateRoute()}));
                          }));
    // The cards become children of this widget here, when their row joins the layout that is
    // installed on it.
    column->addLayout(cards);

    // The sentence is split in three so that translations can place the link; only the middle part
    // has a name and an action and can be followed.
    auto* feelingLost = new LinkLine(
        {{l10n.buildsListWelcomeFeelingLostPart1()},
         {l10n.buildsListWelcomeFeelingLostPart2(), QStringLiteral("tutorials"), openTutorials},
         {l10n.buildsListWelcomeFeelingLostPart3()}},
        18);
    feelingLost->setObjectName(QStringLiteral("buildsListWelcomeFeelingLost"));
    feelingLost->setWordWrap(false);
    column->addWidget(feelingLost, 0, Qt::AlignHCenter);
}
