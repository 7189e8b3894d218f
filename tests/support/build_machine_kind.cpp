/*
 * Picks the SSH machine from the effective user id, so that the arguments and the skip reason
 * agree, and reads a server's greeting over plain TCP.
 */
#include "build_machine_kind.h"

#include <QTcpSocket>
#include <unistd.h>

namespace BuildMachineKind {

bool openssh()
{
    return ::geteuid() == 0;
}

QStringList serviceArguments()
{
    return openssh() ? QStringList{QStringLiteral("--ssh-machine"), QStringLiteral("openssh")}
                     : QStringList{};
}

QString opensshSkipReason()
{
    return openssh() ? QString()
                     : QStringLiteral("OpenSSH build machines need root: the local service sets "
                                      "the password of the account quorix (CI runs as root)");
}

QByteArray identificationOf(const QString& host, int port)
{
    QTcpSocket socket;
    socket.connectToHost(host, static_cast<quint16>(port));
    if (!socket.waitForConnected(5000))
        return {};
    // The 5 s limit starts again with each chunk that arrives. Waiting ends at the first newline,
    // which `trimmed` drops below.
    while (!socket.canReadLine() && socket.waitForReadyRead(5000)) {
    }
    return socket.readLine().trimmed();
}

} // namespace BuildMachineKind
