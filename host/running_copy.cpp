/*
 * Settles at startup whether this process is the first copy for its socket path.
 * handOverToRunningCopy() first tries as a client; if nobody takes the request, it starts
 * listening, and later connections lead to answer(), which echoes the request and emits
 * activationRequested(). Asking blocks the calling thread, while answering depends on the event
 * loop of the listening copy.
 */
#include "running_copy.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcRunningCopy, "quorix.host")

namespace {

constexpr int waitMs = 2000;
const QByteArray activateRequest = QByteArrayLiteral("activate\n");

} // namespace

RunningCopy::RunningCopy(QString socketPath, QObject* parent)
    : QObject(parent)
    , socketPath_(std::move(socketPath))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            // The asking copy disconnects when its local socket object goes out of scope, which
            // frees this end.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

QString RunningCopy::socketPathFor(const QString& serviceAddress)
{
    // Twelve hex digits of the hash keep the name short and free of the address's slashes; Unix
    // limits the length of socket paths.
    const QByteArray service =
        QCryptographicHash::hash(serviceAddress.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(12);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/quorix-desktop-") + QString::fromLatin1(service) +
           QStringLiteral(".socket");
}

bool RunningCopy::handOverToRunningCopy()
{
    if (askRunningCopy())
        return true;
    if (listen())
        return false;
    // The socket exists but nobody answered on it: a copy started at the same
    // moment got it first, or one that ended abruptly left it behind.
    if (askRunningCopy())
        return true;
    // Only removed after a second unanswered attempt, since removing it earlier could cut off a
    // copy that has just begun to listen.
    QLocalServer::removeServer(socketPath_);
    if (!listen())
        qCWarning(lcRunningCopy) << "cannot listen for later starts:" << server_.errorString();
    return false;
}

// True once the request is written; a missing confirmation is only logged. Connecting, writing and
// the answer may each take waitMs, so up to 6 seconds in all.
bool RunningCopy::askRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(activateRequest);
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    // The running copy answers once it has taken the request.
    if (!socket.waitForReadyRead(waitMs) || socket.readAll() != activateRequest)
        qCWarning(lcRunningCopy) << "the running copy did not confirm the request";
    qCInfo(lcRunningCopy) << "another copy runs; it was asked to come to the front";
    return true;
}

bool RunningCopy::listen()
{
    return server_.listen(socketPath_);
}

void RunningCopy::answer(QLocalSocket* socket)
{
    // The line may arrive in pieces; an incomplete one stays buffered until the next readyRead.
    if (!socket->canReadLine())
        return;
    if (socket->readLine() != activateRequest) {
        socket->disconnectFromServer();
        return;
    }
    qCInfo(lcRunningCopy) << "brought to the front by a later start";
    socket->write(activateRequest);
    // Sends the echo before the signal's handlers run, because the asking copy is waiting for it.
    socket->flush();
    emit activationRequested();
}
