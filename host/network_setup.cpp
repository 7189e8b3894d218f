#include "network_setup.h"

#include <QLoggingCategory>
#include <QNetworkProxyFactory>
#include <QSslSocket>

Q_LOGGING_CATEGORY(lcNetwork, "quorix.network")

void setUpNetwork()
{
    // Qt's own TLS defaults already verify the peer against the system's
    // certificates; nothing in the client ever ignores an error.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    qCInfo(lcNetwork).noquote() << "system proxy settings in use; TLS through"
                                << QSslSocket::activeBackend()
                                << QSslSocket::sslLibraryVersionString();
}
