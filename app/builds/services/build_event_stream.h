#pragma once

#include "commons/http/server_sent_event_reader.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

// The server-sent events of one open response, delivered one at a time on the
// UI thread. A large backlog is read in slices, so the window stays responsive
// however fast the events come. Ends once when the response ends or fails; a
// line longer than the reader's limit fails it and closes the connection.
class BuildEventStream : public QObject {
    Q_OBJECT
public:
    explicit BuildEventStream(QNetworkReply* reply, QObject* parent = nullptr);
    ~BuildEventStream() override;

    // Stops reading and closes the connection; no signal follows.
    void cancel();
    // The stream broke off or sent what cannot be read (known once it ended).
    bool failed() const { return failed_; }

signals:
    void eventReceived(const ServerSentEvent& event);
    void ended();

private:
    void readSlice();
    void scheduleRead();

    QPointer<QNetworkReply> reply_;
    ServerSentEventReader reader_;
    QByteArray slice_;
    bool readScheduled_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    bool failed_ = false;
};
