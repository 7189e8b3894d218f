#pragma once

#include "router/route_args.h"

#include <QCoroTask>
#include <QWidget>

class BuildConfigBox;
class BuildDetailViewModel;
class BuildDetailsLogs;
class BuildFailureSummaryView;
class BuildGeneralInformationBox;
class BuildProgressBar;
class BuildStatusPanel;
class CustomElevatedButton;
class QLabel;

// The build detail screen: the section frame titled after the build, the
// progress steps in its header, the information boxes beside the status
// panel, the summary of a failure, and the log. Its parts are made once and
// follow the state in place, so that a selection or the keyboard focus in
// them lasts. A finished build can be started again from the header. The
// back arrow leaves (asking first when a build started here
// is still running); closing the window leaves too.
class BuildDetailView : public QWidget {
    Q_OBJECT
public:
    explicit BuildDetailView(const BuildDetailRouteArgs& args, QWidget* parent = nullptr);

    BuildDetailViewModel* viewModel() const { return viewModel_; }
    QCoro::Task<> onBack();

private:
    void showState();
    void showLoadingState();
    void showFullLogState();
    void popWithLastBuild();

    BuildDetailViewModel* viewModel_;
    BuildProgressBar* progressBar_;
    // Opens the start form with a finished build's settings.
    CustomElevatedButton* startAgain_;
    QWidget* loading_;
    QWidget* loadingSpinner_;
    // Made the first time the first fetch fails, or the build turns out gone.
    QLabel* loadFailed_ = nullptr;
    QLabel* gone_ = nullptr;
    QWidget* row_;
    BuildGeneralInformationBox* generalBox_;
    BuildConfigBox* configBox_;
    BuildStatusPanel* statusPanel_;
    BuildFailureSummaryView* failureSummary_;
    BuildDetailsLogs* logsPanel_;
};
