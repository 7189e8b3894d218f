/*
 * Picks a refused submit's general message by early returns, from the most specific source to the
 * generic title, so the order of the tests matters.
 */
#include "apple_development/view_models/form_failure.h"

#include "l10n/l10n.h"

std::optional<QString> unexplainedFailure(const APIResponse<bool>& response)
{
    if (!response.errors.isEmpty())
        return std::nullopt;
    if (!response.detail.isEmpty())
        return response.detail;
    if (response.errorType == APIErrors::socketError ||
        response.errorType == APIErrors::timeOutError)
        return L10n().appleFormServiceUnreachable();
    return L10n().genericErrorTitle();
}
