#include "main_window.h"

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("quorix-desktop"));
    resize(1280, 820);
    setMinimumSize(960, 640);
}
