#pragma once

#include <QByteArray>
#include <QList>
#include <QQueue>
#include <QTcpServer>
#include <chrono>

// A loopback HTTP server that answers each request with the next scripted bytes,
// exactly as given, and records the raw requests it received.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    explicit ScriptedHttpServer(QObject* parent = nullptr);

    bool listen(quint16 port = 0);
    void close();
    quint16 port() const { return port_; }

    void enqueue(QByteArray rawResponse);
    // Takes the next request and never answers it, keeping the connection open.
    void enqueueSilence();
    // Answers the next request in `pieces` parts written `interval` apart, then
    // closes the connection.
    void enqueueTrickled(QByteArray rawResponse, int pieces, std::chrono::milliseconds interval);
    const QList<QByteArray>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

    // A complete answer with a JSON or other body and "Connection: close".
    static QByteArray answer(const QByteArray& statusLine, const QByteArray& body,
                             const QByteArray& contentType = "application/json");

private:
    struct Script {
        QByteArray raw;
        int pieces = 1;
        std::chrono::milliseconds interval{0};
        bool silent = false;
    };

    void serve(QTcpSocket* socket);
    void play(QTcpSocket* socket, const Script& script);

    QTcpServer server_;
    quint16 port_ = 0;
    QQueue<Script> responses_;
    QList<QByteArray> requests_;
};
