#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// Keeps the client to one running copy per user and service address, so that
// two windows never fight over the same session. The first copy listens on a
// local socket in the user's private runtime folder; a later start connects to
// it, asks it to come to the front, and ends.
class RunningCopy : public QObject {
    Q_OBJECT
public:
    explicit RunningCopy(QString socketPath, QObject* parent = nullptr);

    // The socket of the copy that talks to this service, in the user's runtime
    // folder (readable by the user alone).
    static QString socketPathFor(const QString& serviceAddress);

    // True when a running copy took the request to come to the front (this one
    // should end); otherwise this copy listens from now on.
    bool handOverToRunningCopy();

signals:
    // A later start asked this copy to come to the front.
    void activationRequested();

private:
    bool askRunningCopy();
    bool listen();
    void answer(QLocalSocket* socket);

    QString socketPath_;
    QLocalServer server_;
};
