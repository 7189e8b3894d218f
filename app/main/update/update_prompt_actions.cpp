#include "main/update/update_prompt_actions.h"

#include "locator.h"
#include "main/update/ignored_version.h"
#include "platform/preferences.h"
#include "platform/url_opener.h"

namespace UpdatePromptActions {

Outcome updateNow(const UpdateDecision& decision)
{
    const auto opener = locator().get<UrlOpener>();
    if (decision.newest && decision.newest->url.isValid() && opener->canOpen(decision.newest->url))
        opener->open(decision.newest->url);
    return decision.blocking ? Outcome::keepDialog : Outcome::closeDialog;
}

Outcome ignore(const UpdateDecision& decision)
{
    if (decision.newest)
        IgnoredVersion(*locator().get<Preferences>()).remember(decision.newest->version);
    return Outcome::closeDialogAndContinue;
}

Outcome later(const UpdateDecision&)
{
    return Outcome::closeDialogAndContinue;
}

} // namespace UpdatePromptActions
