/*
 * Builds the two application form screens from one shared frame. Each constructor passes its own
 * second title part and form kind to frame(), which returns the parameters for the base class:
 * title, subtitle, help page and a new ApplicationsForm as the body. The screens therefore differ
 * only in title, form kind and object name.
 */
#include "apple_development/views/applications_form_views.h"

#include "apple_development/views/applications_form.h"
#include "apple_development/views/view_parts.h"
#include "commons/utils/documentation.h"
#include "l10n/l10n.h"

namespace {

// Runs before the BaseTabView part of the screen exists, so it is a free function and can't use
// any member of the view.
BaseTabView::Params frame(const QString& titlePart2, ApplicationsForm::Kind kind)
{
    const L10n l10n;
    return {.title = l10n.applicationsTitle() + QStringLiteral(" - ") + titlePart2,
            .subtitle = l10n.applicationsSubTitle(),
            .learnMoreUrl = Documentation::page(
                QStringLiteral("/en/latest/tutorial/7_how_to_make_an_app_id_using_quorix.html")),
            .body = new ApplicationsForm(kind),
            .bodyTopSpacing = 30};
}

} // namespace

ApplicationsCreateView::ApplicationsCreateView(QWidget* parent)
    : BaseTabView(frame(L10n().applicationsCreateTitlePart2(), ApplicationsForm::Kind::create),
                  parent)
{
    setObjectName(QStringLiteral("ApplicationsCreateView"));
}

ApplicationsImportView::ApplicationsImportView(QWidget* parent)
    : BaseTabView(frame(L10n().applicationsImportTitlePart2(), ApplicationsForm::Kind::import),
                  parent)
{
    setObjectName(QStringLiteral("ApplicationsImportView"));
}
