/*
 * Chooses and swaps the one panel that fits the build's current state. buildStatusPanelKind maps
 * the view model to a kind, panelOf makes or finds the widget for that kind, and showState
 * switches between widgets and refreshes the one on view. The kind is also what makes panelOf's
 * dereferences valid: a connect or patch panel needs a configuration session, which is checked
 * while choosing. The owner has to call showState after a change, as nothing here listens to the
 * view model.
 */
#include "builds/views/build_status_panel.h"

#include "builds/view_models/build_configuration_session.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/views/build_details_configuration_connect.h"
#include "builds/views/build_details_configuration_patch.h"
#include "builds/views/build_details_ipa.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/spinner.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget* runningSpinner()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("buildRunningSpinner"));
    box->setMaximumSize(150, 150);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new Spinner(100, 3), 0, Qt::AlignCenter);
    return box;
}

QWidget* stoppingSpinner()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("buildStoppingSpinner"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new Spinner(100, 3), 0, Qt::AlignCenter);
    auto* text = new QLabel(L10n().buildDetailStopping());
    text->setObjectName(QStringLiteral("buildDetailStopping"));
    text->setFont(TextStyles::font(16));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::text));
    text->setPalette(palette);
    layout->addWidget(text, 0, Qt::AlignCenter);
    return box;
}

QWidget* buildGoneLine()
{
    auto* line = new QLabel(L10n().buildDetailGone());
    line->setObjectName(QStringLiteral("buildDetailGone"));
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    line->setFont(TextStyles::font(15));
    line->setMaximumWidth(320);
    return line;
}

// The two callbacks hold a guarded pointer, so once the view model is destroyed the first answers
// false and the second does nothing. The session is dereferenced here, so call this only while the
// view model has one.
QWidget* connectPanel(BuildDetailViewModel& viewModel, QWidget* screen)
{
    QPointer<BuildDetailViewModel> model(&viewModel);
    BuildDetailsConfigurationConnect::Stop stop{[model] { return model && model->isStopping(); },
                                                [model] {
                                                    if (model)
                                                        model->stopBuild();
                                                }};
    return new BuildDetailsConfigurationConnect(*viewModel.configurationSession(), std::move(stop),
                                                screen);
}

} // namespace

// The order of the tests decides between states that overlap. Gone is tested first because every
// later test reads the last build info, which must be there for a build that is not gone.
BuildStatusPanelKind buildStatusPanelKind(const BuildDetailViewModel& viewModel)
{
    if (viewModel.buildGone())
        return BuildStatusPanelKind::gone;
    const Build& build = *viewModel.lastBuildInfo();
    // Tested before running, since a build being stopped may still report that it is in progress
    // and would otherwise show the plain spinner.
    if (viewModel.isStopPending())
        return BuildStatusPanelKind::stopping;
    if (build.isWaitingInstance() || build.isInProgress())
        return BuildStatusPanelKind::running;
    // Connect and patch both work on the session, so a configuration build without one falls
    // through to the later tests.
    const bool remoteSession = build.isConfiguration() && viewModel.configurationSession();
    if (remoteSession && build.isConfig())
        return BuildStatusPanelKind::connect;
    if (remoteSession && build.isStopped())
        return BuildStatusPanelKind::patch;
    // A succeeded ad hoc build gets its panel only once there is an IPA address to show; until
    // then the answer is none.
    if (build.isAdHoc() && build.hasSucceeded() && viewModel.ipaUrl())
        return BuildStatusPanelKind::ipa;
    return BuildStatusPanelKind::none;
}

BuildStatusPanel::BuildStatusPanel(BuildDetailViewModel& viewModel, QWidget* screen,
                                   QWidget* parent)
    : QWidget(parent)
    , viewModel_(&viewModel)
    , screen_(screen)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// Safe to call repeatedly: with an unchanged kind nothing is shown, hidden or refocused, and only
// the panel's contents are brought up to date.
void BuildStatusPanel::showState()
{
    if (!viewModel_)
        return;
    const BuildStatusPanelKind kind = buildStatusPanelKind(*viewModel_);
    QWidget* panel = panelOf(kind);
    if (kind != kind_) {
        QWidget* leaving = panelOf(kind_);
        // Read the focus before anything is hidden, because Qt moves the focus away from a widget
        // that is being hidden.
        const bool hadFocus = FocusHandover::holds(leaving);
        kind_ = kind;
        if (panel)
            panel->show();
        // The new panel is already shown here, as a hidden widget cannot take the focus, and the
        // old one is still visible, so the focus passes directly between them.
        if (panel && hadFocus)
            FocusHandover::giveTo(panel);
        if (leaving)
            leaving->hide();
    }
    // Runs on each call, not just on a switch, since the session or the address can change while
    // the kind stays the same. When the kind is none, panel is null and both casts give null.
    if (auto* connectPanel = qobject_cast<BuildDetailsConfigurationConnect*>(panel))
        connectPanel->refresh();
    if (auto* ipa = qobject_cast<BuildDetailsIPA*>(panel))
        ipa->setUrl(viewModel_->ipaUrl().value_or(QString()));
}

// Looks the kind up in panels_ and builds its widget on the first request. A new panel comes back
// hidden, so the caller decides when it appears; none has no widget and gives null.
QWidget* BuildStatusPanel::panelOf(BuildStatusPanelKind kind)
{
    if (kind == BuildStatusPanelKind::none)
        return nullptr;
    if (const auto made = panels_.find(kind); made != panels_.end())
        return made->second;
    QWidget* panel = nullptr;
    switch (kind) {
    case BuildStatusPanelKind::stopping:
        panel = stoppingSpinner();
        break;
    case BuildStatusPanelKind::running:
        panel = runningSpinner();
        break;
    case BuildStatusPanelKind::connect:
        panel = connectPanel(*viewModel_, screen_);
        break;
    case BuildStatusPanelKind::patch:
        panel = new BuildDetailsConfigurationPatch(*viewModel_->configurationSession(), screen_);
        break;
    case BuildStatusPanelKind::ipa:
        panel = new BuildDetailsIPA(viewModel_->ipaUrl().value_or(QString()));
        break;
    case BuildStatusPanelKind::gone:
        panel = buildGoneLine();
        break;
    case BuildStatusPanelKind::none:
        break;
    }
    // The explicit hide keeps the layout from showing the panel by itself when it is added to a
    // visible parent.
    panel->hide();
    // The cast relies on the constructor having installed a QVBoxLayout. Adding the panel makes it
    // a child of this widget, which then owns it; the map holds plain pointers.
    static_cast<QVBoxLayout*>(layout())->addWidget(panel, 0, Qt::AlignTop | Qt::AlignHCenter);
    panels_.emplace(kind, panel);
    return panel;
}
