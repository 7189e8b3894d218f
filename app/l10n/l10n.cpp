/*
 * Gives the messages listed in messages.inc their text: the catalogue's entry for the key, or the
 * default text when there is none. The list is included twice with the macros' roles swapped:
 * first for file-local functions returning patterns with placeholders, then for the accessors of
 * messages without any. Each accessor written out below passes its pattern and its arguments, as
 * strings, to fill(). An argument's position in that list is its placeholder number, so reordering
 * a list changes what translated patterns show. Nothing is stored here: a text is looked up on
 * each call.
 */
#include "l10n/l10n.h"

#include "l10n/message_catalogue.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// The default is used only when the lookup yields nothing; an entry that is present but empty is
// returned as it is.
QString text(const QString& key, const QString& defaultText)
{
    return MessageCatalogue::lookup(key).value_or(defaultText);
}

// The text of a placeholder's body: "n" is values[n]; "n:one|other" is the
// plural form of the catalogue for the count values[n]. None when the body
// names no value.
std::optional<QString> placeholder(QStringView body, const QStringList& values)
{
    // The part before the colon is the index, the rest the plural forms. For "0:file|files" with
    // the value "3", the index is 0, the count 3, and the catalogue's rule for 3 picks between
    // "file" and "files".
    const qsizetype colon = body.indexOf(u':');
    bool isIndex = false;
    const int index = body.left(colon < 0 ? body.size() : colon).toInt(&isIndex);
    // A body that is not a number, or one past the last value, is not an error: fill() then leaves
    // its braces in the text.
    if (!isIndex || index < 0 || index >= values.size())
        return std::nullopt;
    if (colon < 0)
        return values[index];
    bool isCount = false;
    const qint64 count = values[index].toLongLong(&isCount);
    // Only a whole number can choose a plural form. A value such as "3.2 MB" does not parse, and
    // the placeholder stays unfilled.
    if (!isCount)
        return std::nullopt;
    const QList<QStringView> forms = body.mid(colon + 1).split(u'|');
    // A pattern may list fewer forms than the language's rule can ask for; the last one then
    // serves for the rest. With two forms, form 2 becomes 1. split() returns at least one part, so
    // the index is never negative.
    const int form = std::min<int>(MessageCatalogue::pluralForm(count), forms.size() - 1);
    return forms[form].toString();
}

// Replaces each placeholder {n} by values[n], and each {n:forms} by the plural
// form for the count values[n]. Values are inserted verbatim and never scanned
// again; a placeholder without a value stays as it is.
QString fill(const QString& pattern, const QStringList& values)
{
    QString result;
    result.reserve(pattern.size());
    qsizetype i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == u'{') {
            const qsizetype close = pattern.indexOf(u'}', i + 1);
            // The comparison rules out both a missing closing brace, where close is -1, and an
            // empty "{}".
            const std::optional<QString> value =
                close > i + 1 ? placeholder(QStringView(pattern).mid(i + 1, close - i - 1), values)
                              : std::nullopt;
            if (value) {
                result += *value;
                i = close + 1;
                continue;
            }
        }
        // Only one character is copied, so the scan goes on inside a brace that led nowhere. In
        // "{a{0}" the body "a{0" is no index; "{" and "a" are copied, and "{0}" is then filled.
        result += pattern[i];
        ++i;
    }
    return result;
}

// First pass over the list: messages without placeholders expand to nothing, and each one with
// placeholders becomes a function named after its key plus "Pattern". These must stand before the
// accessors that call them.
#define QUORIX_MESSAGE(key, text)
#define QUORIX_PARAM_MESSAGE(key, defaultText)                                                     \
    QString key##Pattern()                                                                         \
    {                                                                                              \
        return text(QStringLiteral(#key), QStringLiteral(defaultText));                            \
    }
#include "l10n/messages.inc"
#undef QUORIX_PARAM_MESSAGE
#undef QUORIX_MESSAGE

} // namespace

// Second pass, with the roles swapped: messages without placeholders become members of L10n. The
// parameter is called defaultText because one called text would also replace the name of the
// function called in the body.
#define QUORIX_MESSAGE(key, defaultText)                                                           \
    QString L10n::key() const                                                                      \
    {                                                                                              \
        return text(QStringLiteral(#key), QStringLiteral(defaultText));                            \
    }
#define QUORIX_PARAM_MESSAGE(key, text)
#include "l10n/messages.inc"
#undef QUORIX_PARAM_MESSAGE
#undef QUORIX_MESSAGE

QString L10n::appleListDeleteButtonName(const QString& account) const
{
    return fill(appleListDeleteButtonNamePattern(), {account});
}

QString L10n::applicationsListDeleteButtonName(const QString& application) const
{
    return fill(applicationsListDeleteButtonNamePattern(), {application});
}

QString L10n::formInformationButtonName(const QString& label) const
{
    return fill(formInformationButtonNamePattern(), {label});
}

QString L10n::linkNotOpenedCopied(const QString& address) const
{
    return fill(linkNotOpenedCopiedPattern(), {address});
}

// A name that itself contains "{1}" is shown as typed and not replaced by the key, because fill()
// skips past what it inserts.
QString L10n::appleListDeleteModalContent(const QString& name, const QString& key) const
{
    return fill(appleListDeleteModalContentPattern(), {name, key});
}

QString L10n::applicationsListDeleteModalContent(const QString& name, const QString& key) const
{
    return fill(applicationsListDeleteModalContentPattern(), {name, key});
}

QString L10n::bottomVersion(const QString& version) const
{
    return fill(bottomVersionPattern(), {version});
}

// Numbers go through QString::number(), which adds no group separators, so placeholder() can read
// them back as a count for a plural form.
QString L10n::serviceBusyRetrying(int seconds) const
{
    return fill(serviceBusyRetryingPattern(), {QString::number(seconds)});
}

// The three numbers are {0}, {1} and {2}. Each can be shown and also choose a plural form, so a
// pattern may use {2} and {2:record|records} together.
QString L10n::dataTablePageRange(int first, int last, int count) const
{
    return fill(dataTablePageRangePattern(),
                {QString::number(first), QString::number(last), QString::number(count)});
}

QString L10n::buildsListSortAscending(const QString& column) const
{
    return fill(buildsListSortAscendingPattern(), {column});
}

QString L10n::buildsListSortDescending(const QString& column) const
{
    return fill(buildsListSortDescendingPattern(), {column});
}

QString L10n::buildsListSortedUp(const QString& heading) const
{
    return fill(buildsListSortedUpPattern(), {heading});
}

QString L10n::buildsListSortedDown(const QString& heading) const
{
    return fill(buildsListSortedDownPattern(), {heading});
}

// The number shown is {0} and the total {1}; a plural noun has to name the one it belongs to.
QString L10n::buildsListMatchCount(int shown, int total) const
{
    return fill(buildsListMatchCountPattern(), {QString::number(shown), QString::number(total)});
}

QString L10n::buildsStartAgainApplicationGone(const QString& application) const
{
    return fill(buildsStartAgainApplicationGonePattern(), {application});
}

QString L10n::buildsStartAgainFlutterVersionGone(const QString& version) const
{
    return fill(buildsStartAgainFlutterVersionGonePattern(), {version});
}

QString L10n::buildsStartWarningBuildNumberContent(qint64 entered, int highest) const
{
    return fill(buildsStartWarningBuildNumberContentPattern(),
                {QString::number(entered), QString::number(highest)});
}

// The two file numbers, {0} and {1}, can choose plural forms. The byte amounts, {2} and {3},
// arrive as finished text and are inserted unchanged.
QString L10n::buildsStartProgressPacking(int filesDone, int fileCount, const QString& bytesDone,
                                         const QString& totalBytes) const
{
    return fill(buildsStartProgressPackingPattern(),
                {QString::number(filesDone), QString::number(fileCount), bytesDone, totalBytes});
}

QString L10n::buildsStartProgressUploading(const QString& sent, const QString& total,
                                           const QString& speed) const
{
    return fill(buildsStartProgressUploadingPattern(), {sent, total, speed});
}

// Only the file number is converted here; the size is already text, so its unit and rounding are
// the caller's choice.
QString L10n::buildsStartPreviewSummary(int files, const QString& bytes) const
{
    return fill(buildsStartPreviewSummaryPattern(), {QString::number(files), bytes});
}

QString L10n::buildsStartPackingUnreadable(const QString& name, const QString& reason) const
{
    return fill(buildsStartPackingUnreadablePattern(), {name, reason});
}

QString L10n::buildDetailNotificationFailed(const QString& name) const
{
    return fill(buildDetailNotificationFailedPattern(), {name});
}

QString L10n::buildDetailLogsCut(const QString& cap) const
{
    return fill(buildDetailLogsCutPattern(), {cap});
}

QString L10n::buildDetailLogsLoading(const QString& received) const
{
    return fill(buildDetailLogsLoadingPattern(), {received});
}

QString L10n::buildDetailNotificationStopped(const QString& name) const
{
    return fill(buildDetailNotificationStoppedPattern(), {name});
}

QString L10n::buildDetailNotificationSucceeded(const QString& name) const
{
    return fill(buildDetailNotificationSucceededPattern(), {name});
}

QString L10n::buildFailureWhat(const QString& severity, const QString& kind) const
{
    return fill(buildFailureWhatPattern(), {severity, kind});
}

QString L10n::buildFailureOneLine(const QString& location, const QString& message) const
{
    return fill(buildFailureOneLinePattern(), {location, message});
}

// Each count picks its own plural form: in "{0:error|errors}, {1:warning|warnings}" the two
// choices are independent.
QString L10n::buildFailureCounts(qint64 errors, qint64 warnings) const
{
    return fill(buildFailureCountsPattern(), {QString::number(errors), QString::number(warnings)});
}

QString L10n::buildCompareLogsLoading(const QString& received) const
{
    return fill(buildCompareLogsLoadingPattern(), {received});
}

QString L10n::buildCompareLogsPartAt(qint64 line) const
{
    return fill(buildCompareLogsPartAtPattern(), {QString::number(line)});
}

QString L10n::buildCompareOpenLog(qint64 line) const
{
    return fill(buildCompareOpenLogPattern(), {QString::number(line)});
}

// The build is {0} and the line {1}, while in buildCompareOpenLog() the line is {0}; the two
// patterns cannot stand in for each other.
QString L10n::buildCompareOpenLogName(const QString& build, qint64 line) const
{
    return fill(buildCompareOpenLogNamePattern(), {build, QString::number(line)});
}

QString L10n::buildCompareErrorsOnly(const QString& build) const
{
    return fill(buildCompareErrorsOnlyPattern(), {build});
}

QString L10n::buildCompareLogTitle(const QString& build) const
{
    return fill(buildCompareLogTitlePattern(), {build});
}

QString L10n::buildFailureEditorNotStarted(const QString& program, const QString& reason) const
{
    return fill(buildFailureEditorNotStartedPattern(), {program, reason});
}

// The exit code is written with its sign, so -1 appears as "-1".
QString L10n::buildFailureEditorFailed(const QString& program, int exitCode) const
{
    return fill(buildFailureEditorFailedPattern(), {program, QString::number(exitCode)});
}

QString L10n::buildDetailTunnelForwarding(int remotePort, const QString& host, int port) const
{
    return fill(buildDetailTunnelForwardingPattern(),
                {QString::number(remotePort), host, QString::number(port)});
}

// The first three values keep the order of buildDetailTunnelForwarding(), with the reason added as
// {3}.
QString L10n::buildDetailTunnelLocalUnreachable(int remotePort, const QString& host, int port,
                                                const QString& reason) const
{
    return fill(buildDetailTunnelLocalUnreachablePattern(),
                {QString::number(remotePort), host, QString::number(port), reason});
}

QString L10n::buildDetailTunnelUnreachable(const QString& reason) const
{
    return fill(buildDetailTunnelUnreachablePattern(), {reason});
}

QString L10n::buildDetailTunnelForwardRefused(int remotePort) const
{
    return fill(buildDetailTunnelForwardRefusedPattern(), {QString::number(remotePort)});
}

QString L10n::buildDetailTunnelConnectionLost(const QString& reason) const
{
    return fill(buildDetailTunnelConnectionLostPattern(), {reason});
}

QString L10n::buildDetailApplyPatchContent(int files, const QString& folder) const
{
    return fill(buildDetailApplyPatchContentPattern(), {QString::number(files), folder});
}

// The path comes first, then added and removed lines: "a.cpp", 3 and 1 fill {0}, {1} and {2}.
QString L10n::buildDetailApplyPatchFileLine(const QString& path, int added, int removed) const
{
    return fill(buildDetailApplyPatchFileLinePattern(),
                {path, QString::number(added), QString::number(removed)});
}

QString L10n::buildDetailApplyPatchBinaryLine(const QString& path) const
{
    return fill(buildDetailApplyPatchBinaryLinePattern(), {path});
}

QString L10n::buildDetailErrorToast(const QString& message) const
{
    return fill(buildDetailErrorToastPattern(), {message});
}

QString L10n::profileDeleteApiKeyModalContent(const QString& key) const
{
    return fill(profileDeleteApiKeyModalContentPattern(), {key});
}

// The username is {0} and the email {1}; a translation may put them in either order, or leave one
// out, without a change here.
QString L10n::teamDetailAdminTitle(const QString& username, const QString& email) const
{
    return fill(teamDetailAdminTitlePattern(), {username, email});
}

QString L10n::teamDetailDeleteModalContent(const QString& name) const
{
    return fill(teamDetailDeleteModalContentPattern(), {name});
}

QString L10n::teamDetailDeleteMemberModalContent(const QString& username) const
{
    return fill(teamDetailDeleteMemberModalContentPattern(), {username});
}

QString L10n::teamDetailDeleteMemberModalTitle(const QString& username) const
{
    return fill(teamDetailDeleteMemberModalTitlePattern(), {username});
}

// The account is inserted verbatim, so an empty one leaves a gap in the sentence, not the
// placeholder.
QString L10n::teamDetailUpdateApplicationsCheckboxLockedMessage(const QString& account) const
{
    return fill(teamDetailUpdateApplicationsCheckboxLockedMessagePattern(), {account});
}
