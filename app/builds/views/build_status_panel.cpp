#include "builds/views/build_status_panel.h"

#include "builds/view_models/build_detail_view_model.h"
#include "builds/views/build_details_ipa.h"
#include "commons/controls/spinner.h"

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

} // namespace

QWidget* buildStatusPanel(BuildDetailViewModel& viewModel)
{
    const Build& build = *viewModel.lastBuildInfo();
    if (build.isWaitingInstance() || build.isInProgress())
        return runningSpinner();
    const bool configuration = build.buildType == QLatin1String("configuration");
    if (configuration && (build.isConfig() || build.isStopped()))
        return nullptr; // the remote session's connect and patch panels go here
    if (build.isAdHoc() && build.hasSucceeded() && viewModel.ipaUrl())
        return new BuildDetailsIPA(*viewModel.ipaUrl());
    return nullptr;
}
