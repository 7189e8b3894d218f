#pragma once

#include "builds/models/build.h"
#include "builds/models/log_comparison.h"
#include "router/route_args.h"

#include <QWidget>
#include <optional>

class BuildCompareViewModel;
class DropdownMenuLabelVertical;
class DropdownOptionsModel;
class InfoBox;
class LogPartingPanel;
class QLabel;
class SideBySideGrid;

// The compare screen: the build to compare with, picked in a drop-down that
// proposes the latest succeeded build of the same application before it; the
// settings and the durations of both side by side, differences marked; where
// their logs part ways, with a way to open each log at that line; and the
// errors that only the failed build has.
class BuildCompareView : public QWidget {
    Q_OBJECT
public:
    explicit BuildCompareView(const BuildCompareRouteArgs& args, QWidget* parent = nullptr);

    BuildCompareViewModel* viewModel() const { return viewModel_; }

private:
    void showState();
    void showCandidates();
    void showLogsState();
    void showErrors();
    void chooseOther(const QVariant& key);
    void openLog(LogComparison::Side side, qsizetype line);
    QString nameOf(LogComparison::Side side) const;

    BuildCompareViewModel* viewModel_;
    DropdownOptionsModel* candidates_;
    DropdownMenuLabelVertical* other_;
    QLabel* noOther_;
    SideBySideGrid* settings_;
    SideBySideGrid* durations_;
    LogPartingPanel* logs_;
    InfoBox* errorsBox_;
    QLabel* errorsTitle_;
    QLabel* errors_;
};
