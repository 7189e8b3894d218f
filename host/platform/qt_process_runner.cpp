/*
 * Runs one program per call as a coroutine and gathers the outcome in a ProcessResult. A program
 * that is not found or does not start leaves its reason in errorString; one that ran brings its
 * whole output and an exit code. Arguments go over as a list, without a shell in between.
 */
#include "platform/qt_process_runner.h"

#include <QCoroProcess>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

QCoro::Task<ProcessResult> QtProcessRunner::run(QString program, QStringList arguments,
                                                QString workingDirectory,
                                                QMap<QString, QString> extraEnvironment)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Laid over the inherited environment: an extra variable replaces an inherited one of the same
    // name.
    for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.closeWriteChannel();

    ProcessResult result;
    // A program that is not there never reports a failed start to the awaiter.
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        result.errorString = QStringLiteral("%1: program not found").arg(program);
        co_return result;
    }
    result.started = co_await qCoro(process).start();
    if (!result.started) {
        result.errorString = process.errorString();
        co_return result;
    }
    // -1 lifts the time limit, so the caller stays suspended as long as the program runs.
    co_await qCoro(process).waitForFinished(-1);
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    if (process.exitStatus() == QProcess::CrashExit)
        result.errorString = process.errorString();
    // The exit code is only meaningful after a normal exit; a crash is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    co_return result;
}
