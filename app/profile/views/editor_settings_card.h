#pragma once

#include <QWidget>

class DropdownMenuLabelVertical;
class EditorSettingsViewModel;
class FormInputLabelInfoVertical;
class QLabel;

// The editor setting of the profile: a heading, what the setting is for, the
// choice of editor and, for another editor, its command line with what its
// placeholders mean. The command line's problem shows under it once the user
// leaves it.
class EditorSettingsCard : public QWidget {
    Q_OBJECT
public:
    explicit EditorSettingsCard(EditorSettingsViewModel* viewModel, QWidget* parent = nullptr);

private:
    void showState();

    EditorSettingsViewModel* viewModel_;
    DropdownMenuLabelVertical* editor_;
    FormInputLabelInfoVertical* command_;
    QLabel* commandHelp_;
    bool commandLeft_ = false;
};
