/*
 * Carries out the choice made in the prompt and reports, as an Outcome, what should become of the
 * dialog. The functions draw nothing and keep no state; they work from the decision and from
 * services in the locator.
 */
#include "main/update/update_prompt_actions.h"

#include "locator.h"
#include "main/update/ignored_version.h"
#include "platform/preferences.h"
#include "platform/url_opener.h"
#include "settings.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

namespace UpdatePromptActions {

namespace {

// A release is downloaded over https only (plain http too against a local service).
bool isDownloadAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // The host test also refuses relative addresses such as "/files/setup".
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") ||
            (scheme == QLatin1String("http") && isLocalEnvironment()));
}

} // namespace

Outcome updateNow(const UpdateDecision& decision)
{
    const auto opener = locator().get<UrlOpener>();
    if (decision.newest && !isDownloadAddress(decision.newest->url))
        qCWarning(lcUpdate).noquote()
            << "the release address is not a download address:" << decision.newest->url.scheme();
    else if (decision.newest && opener->canOpen(decision.newest->url))
        opener->open(decision.newest->url);
    // Depends on blocking alone, not on whether an address was opened.
    return decision.blocking ? Outcome::keepDialog : Outcome::closeDialog;
}

Outcome ignore(const UpdateDecision& decision)
{
    // Stored as the feed wrote it; UpdateChecker::decide parses it again, so "1.5" also matches
    // "1.5.0".
    if (decision.newest)
        IgnoredVersion(*locator().get<Preferences>()).remember(decision.newest->version);
    return Outcome::closeDialogAndContinue;
}

// Stores nothing, so a later check can offer the same version again.
Outcome later(const UpdateDecision&)
{
    return Outcome::closeDialogAndContinue;
}

} // namespace UpdatePromptActions
