#pragma once

#include "builds/models/ssh_tunnel_settings.h"
#include "builds/models/tunnel_state.h"

#include <QCoroTask>
#include <QObject>
#include <QThread>
#include <memory>

class SshTunnelWorker;

// The SSH tunnel of a configuration build, as the UI thread sees it: open()
// starts it on a thread of its own, state() tells where it stands (updated on
// the UI thread, with stateChanged), close() ends it without blocking.
class SshTunnel : public QObject {
    Q_OBJECT
public:
    explicit SshTunnel(SshTunnelSettings settings, QObject* parent = nullptr);
    ~SshTunnel() override; // ends the tunnel and waits for its thread

    void open();
    QCoro::Task<> close();
    const TunnelState& state() const { return state_; }

signals:
    void stateChanged();
    // A build machine accepted the password with this host key, and no key was
    // pinned for the build yet.
    void hostKeyAccepted(QString fingerprint);

private:
    void apply(const TunnelState& state);

    std::unique_ptr<SshTunnelWorker> worker_;
    QThread* thread_ = nullptr;
    TunnelState state_;
};
