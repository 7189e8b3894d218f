/*
 * Frames the add-account form as a tab page: the title joins two localized parts with a dash, and
 * a new AppleAddForm is handed over as the body, which holds the page's own behaviour.
 */
#include "apple_development/views/apple_add_view.h"

#include "apple_development/views/apple_add_form.h"
#include "apple_development/views/view_parts.h"
#include "commons/utils/documentation.h"
#include "l10n/l10n.h"

AppleAddView::AppleAddView(QWidget* parent)
    : BaseTabView(
          Params{.title = L10n().appleTitle() + QStringLiteral(" - ") + L10n().appleAddTitlePart2(),
                 .subtitle = L10n().appleSubTitle(),
                 .learnMoreUrl = Documentation::page(
                     QStringLiteral("/en/latest/tutorial/6_configure_app_store_connect.html")),
                 .body = new AppleAddForm,
                 .bodyTopSpacing = 30},
          parent)
{
    setObjectName(QStringLiteral("AppleAddView"));
}
