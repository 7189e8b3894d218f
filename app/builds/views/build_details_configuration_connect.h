#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class BuildConfigurationSession;
class CustomElevatedButton;
class QLabel;

// The connect panel of a configuration build in "config": the large connect
// button (RustDesk, or the credentials dialog), the stop button below it, and
// one line telling where the SSH tunnel stands.
class BuildDetailsConfigurationConnect : public QWidget {
    Q_OBJECT
public:
    // How the panel reaches the screen's stop operation.
    struct Stop {
        std::function<bool()> isStopping;
        std::function<void()> stopBuild;
    };

    // The credentials dialog opens on `screen`.
    BuildDetailsConfigurationConnect(BuildConfigurationSession& session, Stop stop, QWidget* screen,
                                     QWidget* parent = nullptr);

    // Redraws from the state objects.
    void refresh();

private:
    void connectToBuild();

    QPointer<BuildConfigurationSession> session_;
    Stop stop_;
    QPointer<QWidget> screen_;
    CustomElevatedButton* connectButton_;
    CustomElevatedButton* stopButton_;
    QLabel* tunnelState_;
};
