#pragma once

#include <QMainWindow>

// The single main window of the client.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
};
