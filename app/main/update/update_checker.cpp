/*
 * Runs the update check from download to decision. check fetches the feed, parses it, selects the
 * fitting releases and passes them to decide, which weighs them against the installed and the
 * ignored version. A failed download becomes an empty feed, so it takes the same path as a feed
 * without a fitting release and ends without a prompt. The coroutines can outlive the checker, so
 * they test a QPointer after each wait before touching members.
 */
#include "main/update/update_checker.h"

#include "commons/http/answer_size_cap.h"
#include "commons/http/http_limits.h"
#include "commons/http/user_agent.h"
#include "locator.h"
#include "main/update/ignored_version.h"
#include "main/update/update_prompt_text.h"
#include "platform/package_info.h"
#include "platform/platform_name.h"
#include "platform/preferences.h"
#include "settings.h"

#include <QCoroNetworkReply>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QPointer>
#include <QSysInfo>

// Defined outside the unnamed namespace because update_prompt_actions.cpp declares and uses the
// same category.
Q_LOGGING_CATEGORY(lcUpdate, "quorix.update")

namespace {

// The systems the appcast publishes releases for.
const QStringList servedSystems = {QStringLiteral("linux"), QStringLiteral("macos"),
                                   QStringLiteral("windows")};

} // namespace

UpdateChecker::Options UpdateChecker::defaultOptions()
{
    Options options;
    options.appcastUrl =
        QUrl(settings().base + QStringLiteral("/quorix-desktop/quorix-desktop-appcast/"));
    options.systemName = platformName();
    options.systemVersion = QSysInfo::productVersion();
    options.localEnvironment = isLocalEnvironment();
    return options;
}

UpdateChecker::UpdateChecker(Options options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
{
}

QCoro::Task<UpdateDecision> UpdateChecker::check()
{
    // Ends before any request is made; the default decision has showPrompt false, so the splash
    // screen goes straight on to the session.
    if (!servedSystems.contains(options_.systemName)) {
        log(QStringLiteral("no appcast for the system ") + options_.systemName);
        co_return UpdateDecision{};
    }
    QPointer<UpdateChecker> self(this);
    const std::optional<QByteArray> document = co_await fetchAppcast();
    if (!self)
        co_return UpdateDecision{};
    const Appcast appcast = document ? Appcast::fromXml(*document) : Appcast{};
    log(QStringLiteral("appcast items: %1").arg(appcast.items.size()));
    co_return decide(
        AppcastSelection::of(appcast.items, options_.systemName, options_.systemVersion));
}

QCoro::Task<std::optional<QByteArray>> UpdateChecker::fetchAppcast()
{
    QPointer<UpdateChecker> self(this);
    QNetworkRequest request(options_.appcastUrl);
    // In milliseconds. It limits the time without any bytes moving, not the length of the whole
    // download.
    request.setTransferTimeout(int(options_.timeout.count()));
    request.setRawHeader("User-Agent", userAgent());
    QPointer<QNetworkReply> reply = network_.get(request);
    // Set up before the wait, so that the limit applies while the answer is still arriving.
    const AnswerSizeCap cap(reply, HttpLimits::maxAppcastBytes);
    co_await qCoro(reply.data()).waitForFinished();
    // The reply belongs to network_, a member of the checker, so both can be gone after the wait.
    if (!self || !reply)
        co_return std::nullopt;
    // Deletion waits for the event loop, so the reply can still be read below as long as no
    // further co_await comes in between.
    reply->deleteLater();
    // Stays 0 when no HTTP answer arrived, which separates "not reached" from "not loaded" below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Asked before the general error test, so that an oversized answer gets its own log line.
    if (cap.exceeded()) {
        log(QStringLiteral("appcast larger than %1 bytes refused")
                .arg(HttpLimits::maxAppcastBytes));
        co_return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError || status / 100 != 2) {
        // A failure on the way (a refused certificate among them) is worth a
        // line in every environment.
        if (status == 0)
            qCWarning(lcUpdate).noquote() << "appcast not reached:" << reply->errorString();
        else
            log(QStringLiteral("appcast not loaded: %1 %2").arg(status).arg(reply->errorString()));
        co_return std::nullopt;
    }
    co_return reply->readAll();
}

UpdateDecision UpdateChecker::decide(const AppcastSelection& selection)
{
    const auto packageInfo = locator().get<PackageInfo>();
    UpdateDecision decision;
    decision.installedVersion = packageInfo->version();
    decision.showIgnoreAndLater = options_.localEnvironment;
    // Returns ahead of the once-per-run prompt below, so even the local environment shows nothing
    // without a fitting release.
    if (!selection.newest) {
        log(QStringLiteral("no release for %1 %2")
                .arg(options_.systemName, options_.systemVersion));
        return decision;
    }
    decision.newest = selection.newest->item;
    decision.message = UpdatePromptText::message(
        packageInfo->appName(), selection.newest->item.version, decision.installedVersion);

    const auto installed = SemanticVersion::parse(decision.installedVersion);
    // With an unreadable installed version, due and blocking keep their default of false.
    if (!installed) {
        log(QStringLiteral("installed version unreadable: ") + decision.installedVersion);
    } else {
        const auto ignored =
            SemanticVersion::parse(IgnoredVersion(*locator().get<Preferences>()).value());
        // Only the newest release can count as ignored: after ignoring 1.4.0, a new 1.5.0 is
        // offered again.
        const bool isIgnored = ignored && *ignored == selection.newest->version;
        decision.blocking =
            selection.newestCritical && *installed < selection.newestCritical->version;
        // A critical release overrides the ignored version. With 1.2.0 installed, 1.4.0 critical
        // and 1.5.0 newest but ignored, blocking and due are both true; with 1.4.0 installed, both
        // are false.
        decision.due = *installed < selection.newest->version && (!isIgnored || decision.blocking);
    }
    decision.showPrompt = decision.due;
    // A prompt for a due update does not use up this flag; it is set only when the prompt is shown
    // without one.
    if (!decision.due && options_.localEnvironment && !promptedWithoutUpdate_) {
        promptedWithoutUpdate_ = true;
        decision.showPrompt = true;
    }
    log(QStringLiteral(
            "installed %1, newest %2, newest critical %3: due %4, blocking %5, prompt %6")
            .arg(decision.installedVersion, selection.newest->item.version,
                 selection.newestCritical ? selection.newestCritical->item.version
                                          : QStringLiteral("none"))
            .arg(decision.due)
            .arg(decision.blocking)
            .arg(decision.showPrompt));
    return decision;
}

void UpdateChecker::log(const QString& line) const
{
    if (options_.localEnvironment)
        qCDebug(lcUpdate).noquote() << line;
}
