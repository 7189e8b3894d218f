/*
 * Chooses at most one hint for a failure by looking for known wordings in its message and path,
 * and at its kind. The tests run from the most specific cause to the broadest, so their order
 * decides which hint wins when several apply.
 */
#include "builds/models/failure_hint.h"

#include "l10n/l10n.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The words may stand anywhere in the message but must end the path, so
// "ios/Runner/GoogleService-Info.plist" matches and the same path with ".bak" added does not.
bool mentionsAny(const BuildFailure& failure, std::initializer_list<QLatin1String> words)
{
    return std::any_of(words.begin(), words.end(), [&failure](QLatin1String word) {
        return failure.message.contains(word, Qt::CaseInsensitive) ||
               failure.path.endsWith(word, Qt::CaseInsensitive);
    });
}

bool isMissingFirebaseFile(const BuildFailure& failure)
{
    return mentionsAny(failure, {QLatin1String("GoogleService-Info.plist"),
                                 QLatin1String("firebase_options.dart")});
}

bool needsHigherIosVersion(const BuildFailure& failure)
{
    return mentionsAny(failure, {QLatin1String("higher minimum deployment target"),
                                 QLatin1String("has a minimum deployment target of iOS")});
}

bool isSigningFailure(const BuildFailure& failure)
{
    // The gaps let names stand inside the wording: "No profiles for 'com.example.app' were found"
    // matches the first alternative.
    static const QRegularExpression wording(
        QStringLiteral("no (provisioning )?profiles? .*found|requires a provisioning profile|"
                       "no (signing )?certificates? .*(found|matching)|"
                       "no certificate matching|provisioning profile .* doesn't"),
        QRegularExpression::CaseInsensitiveOption);
    return failure.kind == BuildFailure::Kind::signing || wording.match(failure.message).hasMatch();
}

} // namespace

std::optional<QString> failureHint(const BuildFailure& failure)
{
    const L10n texts;
    // Has to come before the test for Dart errors: a failure of that kind that names
    // firebase_options.dart would otherwise get the general Dart hint.
    if (isMissingFirebaseFile(failure))
        return texts.buildFailureHintFirebaseFile();
    if (needsHigherIosVersion(failure))
        return texts.buildFailureHintMinimumIos();
    if (isSigningFailure(failure))
        return texts.buildFailureHintSigning();
    if (failure.kind == BuildFailure::Kind::dart)
        return texts.buildFailureHintDartAnalyze();
    return std::nullopt;
}
