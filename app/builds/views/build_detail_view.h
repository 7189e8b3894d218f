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
class BaseTabView;
struct Build;
class BuildStatusPanel;
class CustomElevatedButton;
class ElidedLabel;
class QLabel;
class RoundedButton;

// The build detail screen: the section frame titled after the build, the
// progress steps in its header, the information boxes beside the status
// panel, the summary of a failure, and the log. Its parts are made once and
// follow the state in place, so that a selection or the keyboard focus in
// them lasts. Once the build has ended its information boxes fold into one
// line ("Show details" opens them) and the log takes the height the window
// has left; it can be started again from the header. The back arrow leaves
// (asking first when a build started here is still running): a build opened
// from the list goes back to it, one started from the form lands on the list
// too, the form's job being done. Closing the window leaves as well.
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
    void openCompare();
    void showTitle();
    void showDetails(const Build& build);
    void fitLogToWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BuildDetailViewModel* viewModel_;
    BaseTabView* frame_;
    BuildProgressBar* progressBar_;
    // Opens the start form with a finished build's settings.
    CustomElevatedButton* startAgain_;
    CustomElevatedButton* compare_;
    QWidget* loading_;
    QWidget* loadingSpinner_;
    // Made the first time the first fetch fails, or the build turns out gone.
    QLabel* loadFailed_ = nullptr;
    QLabel* gone_ = nullptr;
    QWidget* row_;
    QWidget* boxes_;
    QWidget* foldLine_;
    ElidedLabel* summary_;
    RoundedButton* detailsToggle_;
    bool detailsOpened_ = false;
    QWidget* pageViewport_ = nullptr;
    BuildGeneralInformationBox* generalBox_;
    BuildConfigBox* configBox_;
    BuildStatusPanel* statusPanel_;
    BuildFailureSummaryView* failureSummary_;
    BuildDetailsLogs* logsPanel_;
};
