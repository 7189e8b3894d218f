#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>

// How a program run ended.
struct ProcessResult {
    bool started = false; // false when the program could not be started at all
    int exitCode = -1;
    QString errorString; // the system's message when it was not started or crashed
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs outside programs (git) directly, never through a shell: the program,
// its arguments and working directory are passed as they are. The program
// inherits the client's environment plus `extraEnvironment`.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    virtual QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                           QString workingDirectory,
                                           QMap<QString, QString> extraEnvironment = {}) = 0;
};
