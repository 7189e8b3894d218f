#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QStackedLayout;

// The centred area under a list that tells what the list cannot show: a
// spinner while it loads (with the wait for a busy service, see
// ServiceBusyLine), a red error icon with a text when its fetch failed,
// or the list's empty message. Shows nothing while the list has rows. A failed
// fetch can offer a button that tries again.
class ListStateArea : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, failed, empty, none };

    // Takes ownership of emptyMessage.
    ListStateArea(const QString& failedText, QWidget* emptyMessage, QWidget* parent = nullptr);

    State state() const { return state_; }
    void setState(State state);

    // Adds a button under the failure text that runs the action.
    void offerRetry(const QString& text, std::function<void()> action);

private:
    QStackedLayout* pages_;
    State state_ = State::none;
};
