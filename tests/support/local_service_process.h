#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

// Runs quorix_local_service on a free loopback port for the length of a test.
// The program is the one named at construction, else the build's
// QUORIX_LOCAL_SERVICE_PATH. The destructor stops it; it also stops when the
// test's process ends in any other way.
class LocalServiceProcess {
public:
    explicit LocalServiceProcess(QString program = {});
    ~LocalServiceProcess();

    LocalServiceProcess(const LocalServiceProcess&) = delete;
    LocalServiceProcess& operator=(const LocalServiceProcess&) = delete;

    // Starts it with "--port 0" and extraArgs and waits up to 10 s for its
    // "listening on" line. False when it did not come up.
    bool start(const QStringList& extraArgs = {});
    // SIGTERM, then waits; true when the service ended cleanly (exit code 0).
    bool stop();

    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    int port() const { return port_; }
    QUrl baseUrl() const;
    qint64 processId() const { return process_.processId(); }

private:
    QString program_;
    QProcess process_;
    int port_ = 0;
};
