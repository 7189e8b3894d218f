#pragma once

#include <QObject>

// Lets the owner of a transfer stop it at once: the request is aborted and
// nothing more is sent.
class TransferCancel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCancelled() const { return cancelled_; }
    void cancel()
    {
        if (cancelled_)
            return;
        cancelled_ = true;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool cancelled_ = false;
};
