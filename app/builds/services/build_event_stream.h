#pragma once

#include "commons/http/server_sent_event_reader.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

// The server-sent events of one open response, delivered one at a time on the
// UI thread. A large backlog is read in slices, so the window stays responsive
// however fast the events come. Redirects are followed by the RedirectPolicy,
// as every GET to the service. Ends once when the response ends or fails; a
// line or an event larger than the reader's limit fails it and closes the
// connection.
class BuildEventStream : public QObject {
    Q_OBJECT
public:
    // Sends the request for one address of the stream: the first, or one a
    // redirect names.
    using Open = std::function<QNetworkReply*(const QUrl& url)>;

    BuildEventStream(QUrl url, Open open, QObject* parent = nullptr);
    ~BuildEventStream() override;

    // Stops reading and closes the connection; no signal follows.
    void cancel();
    // The stream broke off or sent what cannot be read (known once it ended).
    bool failed() const { return failed_; }

signals:
    void eventReceived(const ServerSentEvent& event);
    void ended();

private:
    void request(const QUrl& url);
    void onMetaData();
    void fail(const QString& reason);
    void readSlice();
    void scheduleRead();

    Open open_;
    QUrl url_;
    int redirects_ = 0;
    QPointer<QNetworkReply> reply_;
    ServerSentEventReader reader_;
    QByteArray slice_;
    bool readScheduled_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    bool failed_ = false;
};
