#pragma once

#include <QCoroTask>
#include <QWidget>

class BuildStartPreview;
class BuildStartProgress;
class BuildsViewModel;
class DropdownMenuLabelVertical;
class ExpandablePanel;
class QLabel;
class TextFormInput;

// The start-build form: the folder first; once one is chosen, the
// application, build type and Flutter version, the save-as-default check box,
// the advanced settings and (configuration builds) the SSH tunnel settings,
// what will be uploaded, the refusal's general lines and the progress of a
// running start. The form shows the state's errors; the checks are the state's.
class BuildStartForm : public QWidget {
    Q_OBJECT
public:
    explicit BuildStartForm(BuildsViewModel* viewModel, QWidget* parent = nullptr);

    ExpandablePanel* advancedPanel() const { return advancedPanel_; }
    ExpandablePanel* tunnelPanel() const { return tunnelPanel_; }

private:
    void refresh();
    // After a refused start: the first input in error (its panel opened), or
    // else the first error line under the form, scrolled into view; an input
    // takes the keyboard focus.
    void revealFirstError();
    QCoro::Task<> openFolder();
    QCoro::Task<bool> confirmForeignFolder(QString message);

    BuildsViewModel* viewModel_;
    TextFormInput* folder_;
    QWidget* settings_;
    DropdownMenuLabelVertical* application_;
    QWidget* clearApplication_;
    QWidget* noApplicationLine_;
    DropdownMenuLabelVertical* buildType_;
    DropdownMenuLabelVertical* flutterVersion_;
    ExpandablePanel* advancedPanel_;
    TextFormInput* minimalIosVersion_;
    TextFormInput* appVersion_;
    TextFormInput* buildNumber_;
    DropdownMenuLabelVertical* mode_;
    TextFormInput* target_;
    TextFormInput* flavor_;
    ExpandablePanel* tunnelPanel_;
    TextFormInput* tunnelPort_;
    TextFormInput* tunnelHost_;
    TextFormInput* tunnelRemotePort_;
    BuildStartPreview* preview_;
    QLabel* nonFieldErrors_;
    QLabel* detail_;
    BuildStartProgress* progress_;
    bool progressShown_ = false;
    bool startRunning_ = false;
};
