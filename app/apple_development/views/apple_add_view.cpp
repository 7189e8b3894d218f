#include "apple_development/views/apple_add_view.h"

#include "apple_development/views/apple_add_form.h"
#include "apple_development/views/view_parts.h"
#include "l10n/l10n.h"
#include "locator.h"

AppleAddView::AppleAddView(QWidget* parent)
    : BaseTabView(Params{.title = locator().get<L10n>()->appleTitle() + QStringLiteral(" - ") +
                                  locator().get<L10n>()->appleAddTitlePart2(),
                         .subtitle = locator().get<L10n>()->appleSubTitle(),
                         .learnMoreUrl = ViewParts::documentation(
                             QStringLiteral("/en/latest/tutorial/6_configure_app_store_connect.html")),
                         .body = new AppleAddForm,
                         .bodyTopSpacing = 30},
                  parent)
{
    setObjectName(QStringLiteral("AppleAddView"));
}
