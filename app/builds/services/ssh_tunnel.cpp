/*
 * Owns the worker and its thread and turns the worker's reports into state and signals on the
 * thread this object lives in. The worker calls back on its own thread; each callback copies its
 * data into a queued call, so state_ is touched by one thread only and needs no lock. Both close()
 * and the destructor first tell the worker to stop and then wait for the thread, the first without
 * blocking, the second blocking.
 */
#include "builds/services/ssh_tunnel.h"

#include "builds/services/ssh_tunnel_worker.h"

#include <QCoroThread>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcTunnel, "quorix.builds.tunnel")

namespace {

const char* failureName(TunnelState::Failure failure)
{
    switch (failure) {
    case TunnelState::Failure::none:
        return "none";
    case TunnelState::Failure::unreachable:
        return "build machine unreachable";
    case TunnelState::Failure::hostKeyChanged:
        return "host key differs from the pinned one";
    case TunnelState::Failure::authenticationRefused:
        return "authentication refused";
    case TunnelState::Failure::forwardRefused:
        return "Failed to forward remote port";
    case TunnelState::Failure::connectionLost:
        return "connection lost";
    }
    // The switch has no default, so a compiler can warn about a failure added without a name.
    return "";
}

} // namespace

SshTunnel::SshTunnel(SshTunnelSettings settings, QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("sshClient"));
    // Copied before settings is moved into the worker below, so state() shows the requested ports
    // before the first report.
    state_.remotePort = settings.remotePort;
    state_.localHost = settings.localHost;
    state_.localPort = settings.localPort;
    SshTunnelWorker::Callbacks callbacks;
    callbacks.stateChanged = [this](const TunnelState& state) {
        // A closed tunnel stays closed, whatever reports were still queued.
        QMetaObject::invokeMethod(
            this,
            [this, state] {
                if (state_.phase != TunnelState::Phase::closed)
                    apply(state);
            },
            Qt::QueuedConnection);
    };
    // Unlike state reports, this one is passed on even after the tunnel was closed, so an accepted
    // key is not lost.
    callbacks.hostKeyAccepted = [this](const QString& fingerprint) {
        QMetaObject::invokeMethod(
            this, [this, fingerprint] { emit hostKeyAccepted(fingerprint); }, Qt::QueuedConnection);
    };
    worker_ = std::make_unique<SshTunnelWorker>(std::move(settings), std::move(callbacks));
}

SshTunnel::~SshTunnel()
{
    // The thread uses the worker through a raw pointer, so it must have ended before the members
    // are destroyed.
    worker_->stop();
    if (thread_ != nullptr)
        thread_->wait();
}

void SshTunnel::open()
{
    // thread_ is never reset, so a tunnel runs once; further calls do nothing, even after it has
    // ended.
    if (thread_ != nullptr)
        return;
    qCDebug(lcTunnel) << "Try to open SSH";
    thread_ = QThread::create([worker = worker_.get()] { worker->run(); });
    thread_->setParent(this);
    thread_->setObjectName(QStringLiteral("sshTunnelThread"));
    thread_->start();
}

QCoro::Task<> SshTunnel::close()
{
    QPointer<SshTunnel> self(this);
    worker_->stop();
    if (thread_ == nullptr)
        co_return;
    co_await qCoro(thread_).waitForFinished();
    // The tunnel may have been destroyed during the wait, so no member is read before this check.
    if (!self)
        co_return;
    // The worker's last report may still be queued: once its thread is gone,
    // the tunnel is closed whatever the queue holds.
    if (state_.phase != TunnelState::Phase::failed && state_.phase != TunnelState::Phase::closed) {
        // Starts from the current state to keep its ports and local error. A failed tunnel is left
        // as it is, so its reason stays readable.
        TunnelState closed = state_;
        closed.phase = TunnelState::Phase::closed;
        apply(closed);
    }
    qCDebug(lcTunnel) << "Closed ssh tunnel.";
}

void SshTunnel::apply(const TunnelState& state)
{
    // Stored before the signal, so a slot that calls state() sees the new values.
    state_ = state;
    switch (state.phase) {
    case TunnelState::Phase::connecting:
        break;
    case TunnelState::Phase::forwarding:
        qCDebug(lcTunnel).noquote() << QStringLiteral("Forwarding remote port %1 to port %2 on %3.")
                                           .arg(state.remotePort)
                                           .arg(state.localPort)
                                           .arg(state.localHost);
        if (!state.localError.isEmpty())
            qCWarning(lcTunnel).noquote() << "ERROR SSH TUNNEL:" << state.localError;
        break;
    case TunnelState::Phase::failed:
        qCWarning(lcTunnel).noquote()
            << (state.failure == TunnelState::Failure::unreachable ? "ERROR SSH OPEN:"
                                                                   : "ERROR SSH TUNNEL:")
            << failureName(state.failure) << state.detail;
        break;
    case TunnelState::Phase::closed:
        break;
    }
    emit stateChanged();
}
