/*
 * Declares the catalogue's accessors from two sources. Plain messages come from l10n/messages.inc,
 * expanded by macros set just before the include; message_catalogue.cpp expands the same list into
 * the English table, so a plain key's accessor and its text come from one row. Messages that take
 * values are declared by hand below, because a row holds only a key and a text and cannot give
 * argument names or types.
 */
#pragma once

#include <QString>

// Read access to the message catalogue: one accessor per key. Each returns the
// text of the current message locale's table, or its own English default when
// that table is missing or lacks the key. The object holds no state.
class L10n {
public:
// A row such as QUORIX_MESSAGE(someKey, "Some text") becomes "QString someKey() const;". The text
// is dropped here, so rewording a message changes no signature.
#define QUORIX_MESSAGE(key, text) QString key() const;
// Expands to nothing: the row cannot say which arguments its accessor takes. The macro must still
// be defined, or such a row would be left in the class body and fail to compile.
#define QUORIX_PARAM_MESSAGE(key, text)
#include "l10n/messages.inc"
#undef QUORIX_PARAM_MESSAGE
#undef QUORIX_MESSAGE

    // From here on the accessors are written by hand. A new parametrised message needs both a row
    // in messages.inc and a declaration here; the row alone gives a table entry that has no
    // accessor.
    QString appleListDeleteButtonName(const QString& account) const;
    QString applicationsListDeleteButtonName(const QString& application) const;
    QString formInformationButtonName(const QString& label) const;
    QString linkNotOpenedCopied(const QString& address) const;
    QString appleListDeleteModalContent(const QString& name, const QString& key) const;
    QString applicationsListDeleteModalContent(const QString& name, const QString& key) const;
    QString bottomVersion(const QString& version) const;
    QString serviceBusyRetrying(int seconds) const;
    // The rows first to last of count that a table page shows, counted from 1.
    QString dataTablePageRange(int first, int last, int count) const;
    QString buildsListSortAscending(const QString& column) const;
    QString buildsListSortDescending(const QString& column) const;
    // A sorted column's heading, with the order's arrow.
    QString buildsListSortedUp(const QString& heading) const;
    QString buildsListSortedDown(const QString& heading) const;
    QString buildsListMatchCount(int shown, int total) const;
    QString buildsStartAgainApplicationGone(const QString& application) const;
    QString buildsStartAgainFlutterVersionGone(const QString& version) const;
    // The entered number is 64 bits wide, so one above the int limit of 2147483647 can still be
    // passed whole.
    QString buildsStartWarningBuildNumberContent(qint64 entered, int highest) const;
    // File counts are passed as numbers, byte amounts as text, so the caller formats size and unit
    // first.
    QString buildsStartProgressPacking(int filesDone, int fileCount, const QString& bytesDone,
                                       const QString& totalBytes) const;
    QString buildsStartProgressUploading(const QString& sent, const QString& total,
                                         const QString& speed) const;
    QString buildsStartPreviewSummary(int files, const QString& bytes) const;
    QString buildsStartPackingUnreadable(const QString& name, const QString& reason) const;
    QString buildDetailLogsCut(const QString& cap) const;
    QString buildDetailLogsLoading(const QString& received) const;
    QString buildDetailNotificationFailed(const QString& name) const;
    QString buildDetailNotificationStopped(const QString& name) const;
    QString buildDetailNotificationSucceeded(const QString& name) const;
    QString buildFailureWhat(const QString& severity, const QString& kind) const;
    QString buildFailureOneLine(const QString& location, const QString& message) const;
    // Both counts have the width MessageCatalogue::pluralForm takes, so neither needs narrowing
    // before a plural form is chosen.
    QString buildFailureCounts(qint64 errors, qint64 warnings) const;
    QString buildCompareLogsLoading(const QString& received) const;
    QString buildCompareLogsPartAt(qint64 line) const;
    QString buildCompareOpenLog(qint64 line) const;
    QString buildCompareOpenLogName(const QString& build, qint64 line) const;
    QString buildCompareErrorsOnly(const QString& build) const;
    QString buildCompareLogTitle(const QString& build) const;
    QString buildFailureEditorNotStarted(const QString& program, const QString& reason) const;
    QString buildFailureEditorFailed(const QString& program, int exitCode) const;
    QString buildDetailTunnelForwarding(int remotePort, const QString& host, int port) const;
    QString buildDetailTunnelLocalUnreachable(int remotePort, const QString& host, int port,
                                              const QString& reason) const;
    QString buildDetailTunnelUnreachable(const QString& reason) const;
    QString buildDetailTunnelForwardRefused(int remotePort) const;
    QString buildDetailTunnelConnectionLost(const QString& reason) const;
    QString buildDetailApplyPatchContent(int files, const QString& folder) const;
    QString buildDetailApplyPatchFileLine(const QString& path, int added, int removed) const;
    // Has no counts of added and removed lines, unlike buildDetailApplyPatchFileLine, so the
    // caller picks between the two for each file.
    QString buildDetailApplyPatchBinaryLine(const QString& path) const;
    QString buildDetailErrorToast(const QString& message) const;
    QString profileDeleteApiKeyModalContent(const QString& key) const;
    QString teamDetailAdminTitle(const QString& username, const QString& email) const;
    QString teamDetailDeleteModalContent(const QString& name) const;
    QString teamDetailDeleteMemberModalContent(const QString& username) const;
    QString teamDetailDeleteMemberModalTitle(const QString& username) const;
    // account: the developer account as its name, " (", its key and ")".
    QString teamDetailUpdateApplicationsCheckboxLockedMessage(const QString& account) const;
};
