#pragma once

#include <QByteArray>
#include <QList>
#include <QQueue>
#include <QTcpServer>
#include <chrono>
#include <functional>

class QTcpSocket;

// A loopback HTTP server that answers each request with the next scripted bytes,
// exactly as given, or hands the connection to the next scripted responder; it
// records the raw requests it received.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    explicit ScriptedHttpServer(QObject* parent = nullptr);

    bool listen(quint16 port = 0);
    void close();
    quint16 port() const { return port_; }

    // Writes the bytes and closes the connection.
    void enqueue(QByteArray rawResponse);
    // Does whatever it likes with the connection whose request has been read.
    using Responder = std::function<void(QTcpSocket* socket)>;
    void enqueue(Responder responder);
    // Takes the next request and never answers it, keeping the connection open.
    void enqueueSilence() { enqueue(silence()); }
    // Answers the next request in `pieces` parts written `interval` apart, then
    // closes the connection.
    void enqueueTrickled(QByteArray rawResponse, int pieces, std::chrono::milliseconds interval)
    {
        enqueue(trickled(std::move(rawResponse), pieces, interval));
    }
    static Responder silence();
    static Responder trickled(QByteArray rawResponse, int pieces,
                              std::chrono::milliseconds interval);
    const QList<QByteArray>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    void clearScript() { responses_.clear(); }

    // A complete answer with a JSON or other body and "Connection: close".
    static QByteArray answer(const QByteArray& statusLine, const QByteArray& body,
                             const QByteArray& contentType = "application/json");

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    quint16 port_ = 0;
    QQueue<Responder> responses_;
    QList<QByteArray> requests_;
};
