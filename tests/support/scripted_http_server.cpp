/*
 * Accepts loopback connections and collects each one's bytes until a request is complete, then
 * records it and runs the next responder in the queue. The queue is shared by all connections, so
 * answers go out in the order in which requests complete, whichever connection they came on. Plain
 * bytes are queued as a responder too, so there is a single path for answering.
 */
#include "scripted_http_server.h"

#include <QTcpSocket>
#include <QTimer>

ScriptedHttpServer::ScriptedHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so all are taken.
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(socket);
    });
}

bool ScriptedHttpServer::listen(quint16 port)
{
    if (!server_.listen(QHostAddress::LocalHost, port))
        return false;
    port_ = server_.serverPort();
    return true;
}

void ScriptedHttpServer::close()
{
    server_.close();
}

void ScriptedHttpServer::enqueue(QByteArray rawResponse)
{
    enqueue(trickled(std::move(rawResponse), 1, {}));
}

void ScriptedHttpServer::enqueue(Responder responder)
{
    responses_.enqueue(std::move(responder));
}

ScriptedHttpServer::Responder ScriptedHttpServer::silence()
{
    return [](QTcpSocket*) {};
}

ScriptedHttpServer::Responder ScriptedHttpServer::trickled(QByteArray rawResponse, int pieces,
                                                           std::chrono::milliseconds interval)
{
    return [raw = std::move(rawResponse), pieces, interval](QTcpSocket* socket) {
        // Rounded up so that no byte is left over: 10 bytes in 4 pieces go as 3, 3, 3 and 1.
        // `pieces` must be at least 1.
        const qsizetype size = (raw.size() + pieces - 1) / pieces;
        for (int piece = 0; piece < pieces; ++piece) {
            const bool last = piece == pieces - 1;
            // With the socket as context, the pieces still due are dropped once it is deleted.
            QTimer::singleShot(interval * piece, socket,
                               [socket, last, part = raw.mid(piece * size, size)] {
                                   socket->write(part);
                                   if (last)
                                       socket->disconnectFromHost();
                               });
        }
    };
}

QByteArray ScriptedHttpServer::answer(const QByteArray& statusLine, const QByteArray& body,
                                      const QByteArray& contentType)
{
    QByteArray raw = statusLine + "\r\n";
    if (!contentType.isEmpty())
        raw += "Content-Type: " + contentType + "\r\n";
    raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    return raw + body;
}

// Reads one whole request (headers and a body of Content-Length bytes, or a
// chunked body up to its last chunk), then writes the next scripted answer.
void ScriptedHttpServer::serve(QTcpSocket* socket)
{
    // Both handlers below share this buffer; it is freed when the connection ends.
    auto* received = new QByteArray;
    connect(socket, &QTcpSocket::disconnected, socket, [socket, received] {
        delete received;
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
        received->append(socket->readAll());
        const qsizetype headerEnd = received->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Lower case, since header names may come in any case.
        const QByteArray headers = received->left(headerEnd).toLower();
        const qsizetype lengthAt = headers.indexOf("content-length:");
        qsizetype bodyLength = 0;
        if (lengthAt >= 0) {
            const qsizetype lineEnd = headers.indexOf("\r\n", lengthAt);
            // 15 is the length of "content-length:". No line end follows when it is the last
            // header, and then the rest is taken.
            bodyLength = headers.mid(lengthAt + 15, lineEnd < 0 ? -1 : lineEnd - lengthAt - 15)
                             .trimmed()
                             .toLongLong();
        }
        // The 4 bytes are the blank line that ends the headers; until the body is complete, the
        // next readyRead tries again.
        if (received->size() < headerEnd + 4 + bodyLength)
            return;
        // Recorded before the responder runs, as routed() reads the last request. The buffer is
        // cleared first too, because a responder may close the connection at once, which frees it.
        requests_.append(*received);
        received->clear();
        // A request beyond the script gets a 500, so the queue is never empty at the dequeue.
        if (responses_.isEmpty())
            enqueue(answer("HTTP/1.1 500 No Script", ""));
        responses_.dequeue()(socket);
    });
}
