/*
 * Shows the connect and stop buttons of a configuration build with a line for the tunnel state.
 * The panel keeps no state of its own: `refresh` reads the session and the `Stop` callbacks and
 * rewrites texts, enabled states and visibility. Clicks go to the session or to `stopBuild`, and
 * the session's `changed` signal brings the result back through `refresh`.
 */
#include "builds/views/build_details_configuration_connect.h"

#include "builds/view_models/build_configuration_session.h"
#include "builds/view_models/tunnel_state_line.h"
#include "builds/views/manual_connection_dialog.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/focus_handover.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QVBoxLayout>

BuildDetailsConfigurationConnect::BuildDetailsConfigurationConnect(
    BuildConfigurationSession& session, Stop stop, QWidget* screen, QWidget* parent)
    : QWidget(parent)
    , session_(&session)
    , stop_(std::move(stop))
    , screen_(screen)
    , connectButton_(new CustomElevatedButton(
          {}, [this] { connectToBuild(); }, this))
    , stopButton_(new CustomElevatedButton(
          {}, [this] { stop_.stopBuild(); }, this))
    , tunnelState_(new QLabel(this))
{
    setObjectName(QStringLiteral("BuildDetailsConfigurationConnect"));
    connectButton_->setObjectName(QStringLiteral("buildDetailConnectToBuild"));
    connectButton_->setFixedSize(300, 100);
    connectButton_->setLabelFont(TextStyles::font(20, QFont::Bold));
    stopButton_->setObjectName(QStringLiteral("buildDetailStopBuild"));
    stopButton_->setFixedSize(200, 45);
    tunnelState_->setObjectName(QStringLiteral("buildDetailTunnelState"));
    tunnelState_->setTextFormat(Qt::PlainText);
    tunnelState_->setWordWrap(true);
    // As wide as the connect button: a wrapped label needs a width to know its height.
    tunnelState_->setFixedWidth(300);
    tunnelState_->setAlignment(Qt::AlignHCenter);
    tunnelState_->setFont(TextStyles::font(13));
    tunnelState_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = tunnelState_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::text));
    tunnelState_->setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(connectButton_, 0, Qt::AlignHCenter);
    layout->addWidget(stopButton_, 0, Qt::AlignHCenter);
    layout->addWidget(tunnelState_, 0, Qt::AlignHCenter);
    // The session's changes are the one signal wired here. A change in `isStopping` alone needs a
    // call of `refresh` from outside to show on the stop button.
    connect(&session, &BuildConfigurationSession::changed, this,
            &BuildDetailsConfigurationConnect::refresh);
    refresh();
}

void BuildDetailsConfigurationConnect::refresh()
{
    // The session is held by a QPointer, which turns null when it is destroyed; the panel then
    // keeps its last look.
    if (!session_)
        return;
    const L10n l10n;
    const bool connecting = session_->isConnecting();
    connectButton_->setText(connecting ? l10n.buildDetailConnectToBuildLoading()
                                       : l10n.buildDetailConnectToBuild());
    FocusHandover::setEnabled(connectButton_, !connecting);
    // An empty `isStopping` counts as not stopping, as calling an empty std::function would throw.
    const bool stopping = stop_.isStopping && stop_.isStopping();
    stopButton_->setText(stopping ? l10n.buildDetailStopBuildLoading()
                                  : l10n.buildDetailStopBuild());
    FocusHandover::setEnabled(stopButton_, !stopping);
    const auto state = session_->tunnelState();
    // Without a tunnel state the line is hidden and leaves no gap in the layout; its old text
    // stays until a new state replaces it.
    tunnelState_->setVisible(state.has_value());
    if (state)
        tunnelState_->setText(tunnelStateLine(*state, l10n));
}

void BuildDetailsConfigurationConnect::connectToBuild()
{
    if (!session_)
        return;
    // The callback captures a guarded copy of the screen instead of `this`, so it can run after
    // the panel has gone, and opens no dialog once the screen has gone too.
    QPointer<QWidget> screen = screen_;
    session_->startRustdesk([screen](const BuildConnectModel& details) {
        if (screen)
            openManualConnectionDialog(screen, details);
    });
}
