#pragma once

#include "scripted_http_server.h"

// Ways a service can misbehave, as responders of the scripted server.
namespace HostileAnswers {

using Responder = ScriptedHttpServer::Responder;

// Closes the connection without a byte.
Responder hangUp();
// Writes the first `bytes` of the answer, then nothing more, keeping the
// connection open.
Responder stallAfter(QByteArray raw, qsizetype bytes);
// Writes the first `bytes` of the answer, then resets the connection.
Responder resetAfter(QByteArray raw, qsizetype bytes);
// Writes `head`, then `chunk` again and again as the client takes it, until
// `total` bytes are written or the client leaves.
Responder endless(QByteArray head, QByteArray chunk, qint64 total);

// Answers every request from now on by its path: the responder of the longest
// path prefix that the request line names, else a 404.
Responder routed(ScriptedHttpServer& server, QList<std::pair<QByteArray, Responder>> routes);

// A gzip body of which each `chunk` inflates to 1 MiB of zeros: the start of
// the stream in `head`, the chunk to repeat for ever after it.
struct GzipBomb {
    QByteArray head;
    QByteArray chunk;
};
GzipBomb gzipBomb();

} // namespace HostileAnswers
