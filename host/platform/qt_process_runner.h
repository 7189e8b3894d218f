#pragma once

#include "platform/process_runner.h"

// Runs programs with QProcess and waits for them without blocking the event loop.
class QtProcessRunner : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments, QString workingDirectory,
                                   QMap<QString, QString> extraEnvironment) override;
};
