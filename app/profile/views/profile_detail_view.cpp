/*
 * Builds the profile section as one column of three cards inside a tab frame. The public
 * constructor takes the profile provider from the locator and delegates to the private one, which
 * shares a single view model between the API key list and the view itself.
 */
#include "profile/views/profile_detail_view.h"

#include "l10n/l10n.h"
#include "locator.h"
#include "platform/preferences.h"
#include "profile/provider/profile_provider.h"
#include "profile/view_models/editor_settings_view_model.h"
#include "profile/view_models/profile_detail_view_model.h"
#include "profile/views/api_keys_list.h"
#include "profile/views/editor_settings_card.h"
#include "profile/views/user_info_card.h"
#include "shared_providers.h"

#include <QVBoxLayout>

namespace {

// The column puts no margins or default spacing of its own, so the gaps between cards are exactly
// the 30 and 40 pixels added below.
QWidget* profileBody(ProfileDetailViewModel* viewModel)
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("ProfileBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new UserInfoCard(locator().get<SharedProviders>()->userProvider()));
    column->addSpacing(30);
    column->addWidget(new ApiKeysList(viewModel));
    column->addSpacing(40);
    // The editor view model is a child of the body, so it is destroyed along with the card that
    // uses it.
    column->addWidget(
        new EditorSettingsCard(new EditorSettingsViewModel(*locator().get<Preferences>(), body)));
    return body;
}

} // namespace

ProfileDetailView::ProfileDetailView(QWidget* parent)
    : ProfileDetailView(
          new ProfileDetailViewModel(locator().get<SharedProviders>()->get<ProfileProvider>()),
          parent)
{
}

ProfileDetailView::ProfileDetailView(ProfileDetailViewModel* viewModel, QWidget* parent)
    : BaseTabView({.title = L10n().profileTitle(),
                   .subtitle = L10n().profileSubTitle(),
                   .body = profileBody(viewModel),
                   .bodyTopSpacing = 50},
                  parent)
    , viewModel_(viewModel)
{
    setObjectName(QStringLiteral("ProfileDetailView"));
    // The view model has no parent until here, because the body that needs it is built before the
    // base class exists.
    viewModel_->setParent(this);
}
