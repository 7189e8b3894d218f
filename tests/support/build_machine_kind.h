#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Which SSH server the tests' build machines run. A Mac's is OpenSSH, so the
// tests log in to a stock sshd whenever they can: the local service needs root
// for it (it sets the password of the system account "quorix"), as CI has.
// Without root they fall back to the service's own libssh machine.
namespace BuildMachineKind {

bool openssh();
// The local service's arguments for that machine.
QStringList serviceArguments();
// Why the OpenSSH machine is not used, for a skipped test; empty when it is.
QString opensshSkipReason();
// The identification line an SSH server sends first ("SSH-2.0-..."), empty
// when none came within 5 s.
QByteArray identificationOf(const QString& host, int port);

} // namespace BuildMachineKind
