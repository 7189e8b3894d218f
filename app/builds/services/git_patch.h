#pragma once

#include "platform/process_runner.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

// One file a patch changes, as "git apply --numstat" counts it.
struct PatchFileChange {
    QString path;
    int added = 0;
    int removed = 0;
    bool binary = false;

    bool operator==(const PatchFileChange&) const = default;
};

// git on a patch file, run in the project folder without a shell. The folder
// is the top of git's search for a repository, so a project inside a larger
// repository is patched at its own paths.
class GitPatch {
public:
    GitPatch(ProcessRunner& runner, QString projectFolder, QString patchPath);

    // "git apply --check", then "git apply --numstat": the files the patch
    // changes, or git's message when it does not apply.
    QCoro::Task<std::variant<QList<PatchFileChange>, QString>> inspect();
    // "git apply": none on success, else git's message.
    QCoro::Task<std::optional<QString>> apply();

    // The records of "git apply --numstat -z".
    static QList<PatchFileChange> parseNumstat(const QByteArray& output);

private:
    QCoro::Task<ProcessResult> git(QStringList arguments);
    static std::optional<QString> failureOf(const ProcessResult& result);

    ProcessRunner& runner_;
    QString projectFolder_;
    QString patchPath_;
};
