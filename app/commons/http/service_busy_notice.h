#pragma once

#include <QDeadlineTimer>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

// The calls that wait for a busy service before they try again, for the
// screens where the user waits: while one waits, `secondsLeft` counts down to
// the end of the longest wait, and `changed` tells each second and at the end.
// The request layer reports every wait here (see RepeatPolicy).
class ServiceBusyNotice : public QObject {
    Q_OBJECT
public:
    static ServiceBusyNotice& instance();

    // None while no call waits.
    std::optional<int> secondsLeft() const;

    // One call's wait, shown for as long as this object lives.
    class Wait {
    public:
        explicit Wait(std::chrono::seconds wait);
        ~Wait();
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        quint64 id_;
    };

signals:
    void changed();

private:
    ServiceBusyNotice();
    quint64 add(std::chrono::seconds wait);
    void remove(quint64 id);
    void tick();

    QMap<quint64, QDeadlineTimer> waits_;
    quint64 nextId_ = 0;
    std::optional<int> shown_;
    QTimer ticks_;
};
