/*
 * Starts the service as a child process and learns its port from the first line it prints. Port 0
 * lets the service choose a free one, so start() must succeed before baseUrl() is of use. stop()
 * and the destructor end the child and may be called repeatedly.
 */
#include "local_service_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QtDebug>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int kStartTimeoutMs = 10000;

QString defaultProgram()
{
#ifdef QUORIX_LOCAL_SERVICE_PATH
    return QStringLiteral(QUORIX_LOCAL_SERVICE_PATH);
#else
    return {};
#endif
}

} // namespace

LocalServiceProcess::LocalServiceProcess(QString program)
    : program_(program.isEmpty() ? defaultProgram() : std::move(program))
{
    // Errors go straight to the test's output; standard output stays readable for the "listening
    // on" line.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies (a crash, a sanitizer report) takes its service along,
    // which would otherwise keep the test's output open and ctest waiting for
    // it until the time-out.
    const pid_t test = ::getpid();
    process_.setChildProcessModifier([test] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The test may have died before prctl() took effect, and then no signal would come; a
        // changed parent shows that.
        if (::getppid() != test)
            ::_exit(1);
    });
}

LocalServiceProcess::~LocalServiceProcess()
{
    stop();
}

bool LocalServiceProcess::start(const QStringList& extraArgs)
{
    if (program_.isEmpty()) {
        qWarning() << "LocalServiceProcess: no program (QUORIX_LOCAL_SERVICE_PATH is not defined)";
        return false;
    }
    process_.start(program_,
                   QStringList{QStringLiteral("--port"), QStringLiteral("0")} + extraArgs);
    if (!process_.waitForStarted(kStartTimeoutMs))
        return false;

    const QDeadlineTimer deadline(kStartTimeoutMs);
    // A read can bring only part of the line, so this waits on until the line is complete, the
    // service exits or the time is up.
    while (!process_.canReadLine() && process_.state() == QProcess::Running &&
           !deadline.hasExpired())
        process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));

    static const QRegularExpression listening(
        QStringLiteral("^listening on http://127\\.0\\.0\\.1:(\\d+)$"));
    const auto match = listening.match(QString::fromUtf8(process_.readLine()).trimmed());
    if (!match.hasMatch()) {
        process_.kill();
        process_.waitForFinished();
        return false;
    }
    port_ = match.captured(1).toInt();
    return true;
}

bool LocalServiceProcess::stop()
{
    // Reports how the last run ended, so a second call repeats the first one's result; true as
    // well if nothing was ever started.
    if (process_.state() == QProcess::NotRunning)
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    process_.terminate();
    if (!process_.waitForFinished(kStartTimeoutMs)) {
        process_.kill();
        process_.waitForFinished();
        return false;
    }
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QUrl LocalServiceProcess::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_));
}
