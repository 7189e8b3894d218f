/*
 * Runs nginx on loopback as a TLS and HTTP/2 front end to a local service and, if asked, to a
 * storage server. `start` picks free ports, makes a test authority and a server certificate with
 * openssl, fills in the configuration, launches nginx and waits until its ports accept
 * connections. Certificates, configuration and logs lie in `dir_`, so the address, the authority
 * file and the request list are of use only after a successful `start`. The destructor stops the
 * process.
 */
#include "front_end_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtDebug>

namespace {

// Applies separately to the launch, to the wait for the ports and to the gentle part of `stop`, so
// a failing start can take longer than this in all.
constexpr int kStartTimeoutMs = 10000;
// `start` looks for this file first, because the configuration loads it and nginx does not run
// when a module is missing.
const QString brotliModule =
    QStringLiteral("/usr/lib/nginx/modules/ngx_http_brotli_filter_module.so");

// The authority's and the server certificate's extensions.
constexpr const char* certificateExtensions = R"([req]
distinguished_name = name
[name]
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";

// @DIR@, @PORT@, @SERVICE@, @RATE@ and the storage server (@STORAGE_SERVER@)
// are filled in.
constexpr const char* configuration = R"(daemon off;
master_process off;
pid @DIR@/nginx.pid;
error_log @DIR@/error.log warn;
load_module @BROTLI@;

events {
    worker_connections 1024;
}

http {
    log_format front '$server_protocol $request_method $request_uri $status';
    access_log @DIR@/access.log front;
    client_body_temp_path @DIR@/body;
    proxy_temp_path @DIR@/proxy;
    fastcgi_temp_path @DIR@/fastcgi;
    uwsgi_temp_path @DIR@/uwsgi;
    scgi_temp_path @DIR@/scgi;
    default_type application/octet-stream;

    ssl_certificate @DIR@/server.pem;
    ssl_certificate_key @DIR@/server.key;
    ssl_protocols TLSv1.2 TLSv1.3;
    keepalive_timeout 75s;
    keepalive_requests 1000;
    client_max_body_size 0;
    limit_rate @RATE@;

    gzip on;
    gzip_comp_level 6;
    gzip_proxied any;
    gzip_vary on;
    gzip_types application/json text/plain;
    brotli on;
    brotli_comp_level 5;
    brotli_types application/json text/plain;

    proxy_http_version 1.1;
    proxy_set_header Connection "";
    proxy_set_header Host $host:$server_port;
    proxy_set_header X-Forwarded-Proto $scheme;
    proxy_set_header X-Forwarded-For $remote_addr;
    # The front end compresses; the origins answer it uncompressed.
    proxy_set_header Accept-Encoding "";
    proxy_request_buffering off;
    proxy_read_timeout 3600s;
    proxy_send_timeout 3600s;

    server {
        listen 127.0.0.1:@PORT@ ssl http2;
        location / {
            proxy_pass http://127.0.0.1:@SERVICE@;
            @STORAGE_REDIRECT@
        }
        location /events/ {
            proxy_pass http://127.0.0.1:@SERVICE@;
            proxy_buffering off;
            gzip off;
            brotli off;
        }
    }
@STORAGE_SERVER@
}
)";

// Goes in only when there is a storage origin. Its placeholders are filled in afterwards, by the
// same replacements as the rest.
constexpr const char* storageServer = R"(
    server {
        listen 127.0.0.1:@STORAGE_PORT@ ssl http2;
        location / {
            proxy_pass http://127.0.0.1:@STORAGE@;
        }
    }
)";

bool runOpenSsl(const QStringList& arguments)
{
    QProcess openssl;
    // openssl reports its errors on standard error; merged, they come out of `readAll` for the
    // warning.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        qWarning().noquote() << "FrontEndProcess: openssl" << arguments.join(QLatin1Char(' '))
                             << "failed:" << openssl.readAll();
        return false;
    }
    return true;
}

QString nginxProgram()
{
    // Given folders, `findExecutable` looks in those alone and not in PATH, which often lacks the
    // sbin folders for ordinary users.
    return QStandardPaths::findExecutable(
        QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
}

} // namespace

FrontEndProcess::FrontEndProcess()
{
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
}

FrontEndProcess::~FrontEndProcess()
{
    stop();
}

int FrontEndProcess::freePort()
{
    QTcpServer server;
    // Listening without a port number lets the system pick a free one. The server closes on
    // return, which leaves the port for nginx; `start` gives up on a 0.
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    return server.serverPort();
}

bool FrontEndProcess::start(Origins origins, qint64 bytesPerSecond)
{
    const QString program = nginxProgram();
    if (program.isEmpty() || !QFile::exists(brotliModule)) {
        qWarning() << "FrontEndProcess: nginx or its brotli filter is not installed "
                      "(scripts/setup installs them)";
        return false;
    }
    port_ = freePort();
    storagePort_ = origins.storage ? freePort() : 0;
    // The ports are chosen before this, as the configuration names them. The first step that fails
    // skips the rest, and nginx is not launched.
    if (!dir_.isValid() || !port_ || (origins.storage && !storagePort_) || !makeCertificates() ||
        !writeConfiguration(origins, bytesPerSecond))
        return false;
    // -e sends what nginx reports before it has read the configuration to the same log, so the
    // warning below can show it.
    process_.start(program, {QStringLiteral("-p"), dir_.path(), QStringLiteral("-c"),
                             path(QStringLiteral("nginx.conf")), QStringLiteral("-e"),
                             path(QStringLiteral("error.log"))});
    // A process that started may still exit at once over a bad configuration, so the ports are
    // tried too.
    if (!process_.waitForStarted(kStartTimeoutMs) || !waitUntilAnswering()) {
        QFile log(path(QStringLiteral("error.log")));
        log.open(QIODevice::ReadOnly);
        qWarning().noquote() << "FrontEndProcess: nginx did not start:" << log.readAll();
        stop();
        return false;
    }
    return true;
}

bool FrontEndProcess::makeCertificates()
{
    QFile extensions(path(QStringLiteral("certificates.cnf")));
    if (!extensions.open(QIODevice::WriteOnly) || extensions.write(certificateExtensions) < 0)
        return false;
    // Closing flushes the file, which openssl is about to read by name.
    extensions.close();
    // Shared by the two commands that make keys. -noenc leaves the keys without a passphrase, so
    // neither openssl nor nginx asks for one.
    const QStringList newKey{
        QStringLiteral("-newkey"),  QStringLiteral("ec"),
        QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
        QStringLiteral("-noenc"),   QStringLiteral("-config"),
        extensions.fileName()};
    // Makes a self-signed authority, then a key and request for the server, then the certificate,
    // which needs the files of both earlier commands. The server's extensions are given at
    // signing, since the request carries none.
    return runOpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-x509"),
                                  QStringLiteral("-days"), QStringLiteral("2"),
                                  QStringLiteral("-subj"),
                                  QStringLiteral("/CN=Quorix test front end authority"),
                                  QStringLiteral("-extensions"), QStringLiteral("authority"),
                                  QStringLiteral("-keyout"), path(QStringLiteral("ca.key")),
                                  QStringLiteral("-out"), certificateAuthorityFile()} +
                      newKey) &&
           runOpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-new"),
                                  QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                  QStringLiteral("-keyout"), path(QStringLiteral("server.key")),
                                  QStringLiteral("-out"), path(QStringLiteral("server.csr"))} +
                      newKey) &&
           runOpenSsl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-in"),
                       path(QStringLiteral("server.csr")), QStringLiteral("-CA"),
                       certificateAuthorityFile(), QStringLiteral("-CAkey"),
                       path(QStringLiteral("ca.key")), QStringLiteral("-set_serial"),
                       QStringLiteral("2"), QStringLiteral("-extfile"), extensions.fileName(),
                       QStringLiteral("-extensions"), QStringLiteral("server"),
                       QStringLiteral("-out"), path(QStringLiteral("server.pem"))});
}

bool FrontEndProcess::writeConfiguration(Origins origins, qint64 bytesPerSecond)
{
    QString text = QString::fromUtf8(configuration);
    if (origins.storage) {
        // The storage pieces go in first, as they bring @STORAGE@ and @STORAGE_PORT@ with them.
        // With the origin on port 9000 and `storagePort_` 40001, the service's redirect to port
        // 9000 over http reaches the client as the same path on port 40001 over https.
        text.replace(QStringLiteral("@STORAGE_SERVER@"), QString::fromUtf8(storageServer));
        text.replace(QStringLiteral("@STORAGE_REDIRECT@"),
                     QStringLiteral("proxy_redirect http://127.0.0.1:@STORAGE@/ "
                                    "https://127.0.0.1:@STORAGE_PORT@/;"));
    } else {
        text.replace(QStringLiteral("@STORAGE_SERVER@"), QString());
        text.replace(QStringLiteral("@STORAGE_REDIRECT@"), QString());
    }
    text.replace(QStringLiteral("@DIR@"), dir_.path());
    text.replace(QStringLiteral("@BROTLI@"), brotliModule);
    text.replace(QStringLiteral("@PORT@"), QString::number(port_));
    text.replace(QStringLiteral("@SERVICE@"), QString::number(origins.service));
    text.replace(QStringLiteral("@STORAGE_PORT@"), QString::number(storagePort_));
    text.replace(QStringLiteral("@STORAGE@"), QString::number(origins.storage));
    // nginx applies the limit to each request, not to the total, and takes 0 as no limit.
    text.replace(QStringLiteral("@RATE@"), QString::number(bytesPerSecond));
    QFile file(path(QStringLiteral("nginx.conf")));
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

bool FrontEndProcess::waitUntilAnswering()
{
    // One deadline covers both ports. Without storage the second is 0 and counts as answering at
    // once.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    for (const int port : {port_, storagePort_}) {
        bool answering = port == 0;
        while (!answering && process_.state() == QProcess::Running && !deadline.hasExpired()) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
            // Only the TCP connection is tried, without a TLS handshake or a request.
            answering = socket.waitForConnected(100);
            // Waiting on the process is the pause between tries. It also lets QProcess notice an
            // exit without an event loop, which then ends the loop through `state`.
            if (!answering)
                process_.waitForFinished(50);
        }
        if (!answering)
            return false;
    }
    return true;
}

void FrontEndProcess::stop()
{
    // Lets the destructor call this again after an explicit `stop`.
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // `terminate` lets nginx shut down by itself; `kill` follows only when that takes too long,
    // and the last wait collects the ended process.
    if (!process_.waitForFinished(kStartTimeoutMs)) {
        process_.kill();
        process_.waitForFinished();
    }
}

QUrl FrontEndProcess::baseUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port_));
}

QString FrontEndProcess::certificateAuthorityFile() const
{
    return path(QStringLiteral("ca.pem"));
}

void FrontEndProcess::trustInThisProcess() const
{
    // The variable outlasts this object and passes to processes started later with the inherited
    // environment.
    qputenv("QUORIX_EXTRA_CA_FILE", QFile::encodeName(certificateAuthorityFile()));
}

QStringList FrontEndProcess::requests() const
{
    // Holds one line for each finished request to either server, such as "HTTP/2.0 GET /path 200".
    // A request still open, like an event stream, is not there yet.
    QFile log(path(QStringLiteral("access.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
