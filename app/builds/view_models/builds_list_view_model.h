#pragma once

#include <QObject>

class BuildProvider;

// The state of the builds list screen: what the shared builds list holds, and
// a refresh. Notifies `changed` whenever the list does.
class BuildsListViewModel : public QObject {
    Q_OBJECT
public:
    // What the screen shows under its body: nothing while there is a list.
    enum class State { loading, failed, empty, list };
    Q_ENUM(State)

    explicit BuildsListViewModel(BuildProvider& buildProvider, QObject* parent = nullptr);

    BuildProvider& buildProvider() const { return buildProvider_; }
    State state() const;

    // Fetches the list again without waiting for it; the screen follows through `changed`.
    void refresh();

signals:
    void changed();

private:
    BuildProvider& buildProvider_;
};
