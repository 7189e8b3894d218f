/*
 * Builds responders that misbehave in set ways, to be queued on a ScriptedHttpServer, which runs
 * one after it has read a request. Later work hangs on timers or signals of the socket, so it ends
 * with that socket. routed() picks among other responders by path.
 */
#include "hostile_answers.h"

#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>
#include <zlib.h>

namespace HostileAnswers {

Responder hangUp()
{
    return [](QTcpSocket* socket) { socket->disconnectFromHost(); };
}

// With `bytes` at or above the answer's size, the whole answer goes out and the connection still
// stays open.
Responder stallAfter(QByteArray raw, qsizetype bytes)
{
    return [part = raw.left(bytes)](QTcpSocket* socket) { socket->write(part); };
}

Responder resetAfter(QByteArray raw, qsizetype bytes)
{
    return [part = raw.left(bytes)](QTcpSocket* socket) {
        socket->write(part);
        // Hands the bytes to the kernel now, as abort() below drops whatever Qt still buffers; the
        // 50 ms give the client time to read them before the reset.
        socket->flush();
        QTimer::singleShot(50, socket, [socket] {
            // Lingering on with a time of 0 makes the close send a reset instead of an orderly
            // end.
            const linger reset{1, 0};
            const int descriptor = int(socket->socketDescriptor());
            ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            socket->abort();
        });
    };
}

Responder endless(QByteArray head, QByteArray chunk, qint64 total)
{
    return [head, chunk, total](QTcpSocket* socket) {
        constexpr qint64 buffered = 1024 * 1024;
        // Shared, because the connected copy of `refill` and the local one must count together.
        // The head counts towards `total`: with a head of 4, chunks of 4 and a total of 10, chunks
        // of 4 and 2 bytes follow.
        auto written = std::make_shared<qint64>(head.size());
        socket->write(head);
        const auto refill = [socket, chunk, total, written](qint64) {
            // Stops filling at 1 MiB unsent, so a slow client does not make the buffer grow to
            // `total`; bytesWritten resumes it.
            while (*written < total && socket->bytesToWrite() < buffered) {
                socket->write(chunk.left(total - *written));
                *written += std::min<qint64>(chunk.size(), total - *written);
            }
            if (*written >= total && socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, refill);
        refill(0);
    };
}

Responder routed(ScriptedHttpServer& server, QList<std::pair<QByteArray, Responder>> routes)
{
    return [&server, routes](QTcpSocket* socket) {
        // The server has taken this responder off its queue, so it queues itself again to serve
        // the next request too. `server` must outlive it.
        server.enqueue(routed(server, routes));
        // The server records a request before it runs the responder, so the last one is the one to
        // answer.
        const QByteArray requestLine = server.requests().last().split('\r').first();
        const QByteArray path = requestLine.split(' ').value(1);
        const std::pair<QByteArray, Responder>* best = nullptr;
        for (const auto& route : routes) {
            // With routes "/a" and "/a/b", the path "/a/b/c" goes to "/a/b" in either order; of
            // two equal prefixes the first wins.
            if (path.startsWith(route.first) && (!best || route.first.size() > best->first.size()))
                best = &route;
        }
        if (best)
            best->second(socket);
        else
            ScriptedHttpServer::trickled(ScriptedHttpServer::answer("HTTP/1.1 404 Not Found", ""),
                                         1, {})(socket);
    };
}

GzipBomb gzipBomb()
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray zeros(1024 * 1024, '\0');
    QByteArray chunk(64 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
    stream.avail_in = uInt(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = uInt(chunk.size());
    // A full flush ends on a byte boundary with no reference to earlier data,
    // so the same bytes can follow themselves any number of times.
    deflate(&stream, Z_FULL_FLUSH);
    chunk.truncate(chunk.size() - stream.avail_out);
    deflateEnd(&stream);
    // The length is given because the literal holds zero bytes, at which it would otherwise end.
    return {QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10), chunk};
}

} // namespace HostileAnswers
