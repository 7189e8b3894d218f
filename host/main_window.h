#pragma once

#include <QMainWindow>
#include <memory>

class Preferences;

// The single main window of the client.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString geometryKey = QStringLiteral("mainWindow/geometry");
    static inline const QString maximizedKey = QStringLiteral("mainWindow/maximized");

    MainWindow();

    // Opens where the preferences say it was closed last (clamped to the
    // screens there are now), and writes its place back when it closes.
    void keepPlacementIn(std::shared_ptr<Preferences> preferences);

    // Shows the window in front of the others, restored if it was minimised.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::shared_ptr<Preferences> preferences_;
};
