#include "builds/views/build_status_panel.h"

#include "builds/view_models/build_configuration_session.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/views/build_details_configuration_connect.h"
#include "builds/views/build_details_configuration_patch.h"
#include "builds/views/build_details_ipa.h"
#include "commons/controls/spinner.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QPointer>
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

BuildStatusPanelKind buildStatusPanelKind(const BuildDetailViewModel& viewModel)
{
    if (viewModel.buildGone())
        return BuildStatusPanelKind::gone;
    const Build& build = *viewModel.lastBuildInfo();
    if (viewModel.isStopPending())
        return BuildStatusPanelKind::stopping;
    if (build.isWaitingInstance() || build.isInProgress())
        return BuildStatusPanelKind::running;
    const bool remoteSession = build.isConfiguration() && viewModel.configurationSession();
    if (remoteSession && build.isConfig())
        return BuildStatusPanelKind::connect;
    if (remoteSession && build.isStopped())
        return BuildStatusPanelKind::patch;
    if (build.isAdHoc() && build.hasSucceeded() && viewModel.ipaUrl())
        return BuildStatusPanelKind::ipa;
    return BuildStatusPanelKind::none;
}

QWidget* buildStatusPanel(BuildStatusPanelKind kind, BuildDetailViewModel& viewModel,
                          QWidget* screen)
{
    switch (kind) {
    case BuildStatusPanelKind::stopping:
        return stoppingSpinner();
    case BuildStatusPanelKind::running:
        return runningSpinner();
    case BuildStatusPanelKind::connect:
        return connectPanel(viewModel, screen);
    case BuildStatusPanelKind::patch:
        return new BuildDetailsConfigurationPatch(*viewModel.configurationSession(), screen);
    case BuildStatusPanelKind::ipa:
        return new BuildDetailsIPA(*viewModel.ipaUrl());
    case BuildStatusPanelKind::gone:
        return buildGoneLine();
    case BuildStatusPanelKind::none:
        break;
    }
    return nullptr;
}
