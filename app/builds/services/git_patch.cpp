/*
 * Asks git whether a patch applies and which files it touches, and applies it on request. Each
 * command goes through git(), which fixes the working folder and the search limit, and its result
 * through failureOf(), which turns it into no value or a message. inspect() changes no files, so
 * it can come before apply() to show what would happen.
 */
#include "builds/services/git_patch.h"

#include <QDir>
#include <QFileInfo>

GitPatch::GitPatch(ProcessRunner& runner, QString projectFolder, QString patchPath)
    : runner_(runner)
    , projectFolder_(std::move(projectFolder))
    , patchPath_(std::move(patchPath))
{
}

QCoro::Task<ProcessResult> GitPatch::git(QStringList arguments)
{
    // Stops git from finding a repository above the project folder, where
    // "git apply" would take the patch's paths from that repository's top.
    const QString parent = QFileInfo(projectFolder_).absoluteDir().absolutePath();
    return runner_.run(QStringLiteral("git"), arguments, projectFolder_,
                       {{QStringLiteral("GIT_CEILING_DIRECTORIES"), parent}});
}

std::optional<QString> GitPatch::failureOf(const ProcessResult& result)
{
    // Tested first, because the exit code means nothing for a process that did not start.
    if (!result.started)
        return result.errorString;
    if (result.exitCode == 0)
        return std::nullopt;
    QString message = QString::fromUtf8(result.standardError).trimmed();
    // The message falls back from standard error to standard output, then to the runner's own
    // error, and last to the exit status, so a failure never yields an empty text.
    if (message.isEmpty())
        message = QString::fromUtf8(result.standardOutput).trimmed();
    if (message.isEmpty())
        message = result.errorString.isEmpty()
                      ? QStringLiteral("git ended with status %1").arg(result.exitCode)
                      : result.errorString;
    return message;
}

QCoro::Task<std::variant<QList<PatchFileChange>, QString>> GitPatch::inspect()
{
    const QStringList checkArguments{QStringLiteral("apply"), QStringLiteral("--check"),
                                     patchPath_};
    const ProcessResult check = co_await git(checkArguments);
    // A patch that does not apply ends here with git's reason, before its files are counted.
    if (const auto failure = failureOf(check))
        co_return *failure;
    const QStringList numstatArguments{QStringLiteral("apply"), QStringLiteral("--numstat"),
                                       QStringLiteral("-z"), patchPath_};
    const ProcessResult numstat = co_await git(numstatArguments);
    if (const auto failure = failureOf(numstat))
        co_return *failure;
    co_return parseNumstat(numstat.standardOutput);
}

QCoro::Task<std::optional<QString>> GitPatch::apply()
{
    const QStringList applyArguments{QStringLiteral("apply"), patchPath_};
    const ProcessResult applied = co_await git(applyArguments);
    co_return failureOf(applied);
}

QList<PatchFileChange> GitPatch::parseNumstat(const QByteArray& output)
{
    // Each record is "added TAB removed TAB path NUL"; a rename or copy has an
    // empty path followed by "old NUL new NUL". Binary files count "-".
    QList<PatchFileChange> changes;
    const QList<QByteArray> fields = output.split('\0');
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QList<QByteArray> columns = fields[i].split('\t');
        // Skips the empty field that split() leaves after the last NUL, which has one column.
        if (columns.size() != 3)
            continue;
        PatchFileChange change;
        change.binary = columns[0] == "-" || columns[1] == "-";
        // toInt() gives 0 for "-", so a binary file counts no lines.
        change.added = columns[0].toInt();
        change.removed = columns[1].toInt();
        change.path = QString::fromUtf8(columns[2]);
        // For a rename, the fields "3 TAB 1 TAB", "old" and "new" give the path "new". Skipping
        // two fields here, plus the loop's own step, lands on the next record.
        if (change.path.isEmpty() && i + 2 < fields.size()) {
            change.path = QString::fromUtf8(fields[i + 2]);
            i += 2;
        }
        changes.append(change);
    }
    return changes;
}
