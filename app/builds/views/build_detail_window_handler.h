#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>

class BuildDetailViewModel;
class WindowManager;

// Keeps the window open while the build detail screen is shown: a close
// request starts the leave sequence and the window goes once the sequence has
// ended (its stop request answered) or after at most `leaveTimeout`.
class BuildDetailWindowHandler : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds leaveTimeout{5000};

    BuildDetailWindowHandler(BuildDetailViewModel& viewModel, QWidget* frame);
    ~BuildDetailWindowHandler() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();
    void onCloseRequested();

    QPointer<BuildDetailViewModel> viewModel_;
    std::shared_ptr<WindowManager> windowManager_;
    bool attached_ = false;
    bool closing_ = false;
};
