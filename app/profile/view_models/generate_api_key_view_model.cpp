/*
 * Requests a new key and divides the result: the whole key stays in generatedKey_, and only its
 * beginning goes to the shared list.
 */
#include "profile/view_models/generate_api_key_view_model.h"

#include "locator.h"
#include "platform/notifications.h"
#include "profile/models/api_key_answers.h"
#include "profile/profile_logging.h"
#include "profile/provider/profile_provider.h"
#include "profile/services/profile_services.h"

#include <QPointer>

GenerateApiKeyViewModel::GenerateApiKeyViewModel(ProfileProvider& profileProvider, QObject* parent)
    : QObject(parent)
    , profileProvider_(profileProvider)
{
}

QCoro::Task<bool> GenerateApiKeyViewModel::onCreateApiKeySubmit()
{
    QPointer<GenerateApiKeyViewModel> self(this);
    const auto response = co_await ProfileServices::createApiKey();
    // The object may be destroyed during the request, so no member may be used before this check.
    if (!self)
        co_return false;
    if (response.hasError) {
        qCDebug(lcProfile).noquote() << "Create api key failed" << response.detail;
        locator().get<Notifications>()->showErrorToast(response.detail,
                                                       Notifications::errorDuration);
        // Listeners are told of a failure too, and have to look at generatedKey_ to tell the cases
        // apart.
        emit changed();
        co_return false;
    }
    generatedKey_ = *response.data;
    emit changed();
    // Cut to the form in which the service lists keys: "abcdefghijkl" joins the list as
    // "abcdefgh".
    profileProvider_.addApiKey(generatedKey_->left(ApiKeyAnswers::listedLength));
    co_return true;
}
