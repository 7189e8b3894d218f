#pragma once

#include <QWidget>

class BuildsViewModel;
class CustomElevatedButton;
class QLabel;
class QProgressBar;

// The one progress line of a running start: packing (files and bytes done of
// the total) or uploading (bytes sent of the total, with speed), and a Cancel
// that stops either at once. After a cancelled start it says so until the next
// start; hidden otherwise.
class BuildStartProgress : public QWidget {
    Q_OBJECT
public:
    explicit BuildStartProgress(BuildsViewModel* viewModel, QWidget* parent = nullptr);

    void refresh();

private:
    BuildsViewModel* viewModel_;
    QLabel* text_;
    QProgressBar* bar_;
    CustomElevatedButton* cancel_;
};
