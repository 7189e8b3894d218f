#include "main.h"

#include "app.h"
#include "locator.h"
#include "platform/window_manager.h"

#include <QMainWindow>
#include <QPointer>

void setupLocator()
{
}

QCoro::Task<> appMain(QMainWindow* window)
{
    QPointer<QMainWindow> guard(window);
    locator().get<WindowManager>()->ensureInitialized();
    setupLocator();
    if (!guard)
        co_return;
    window->setWindowTitle(QStringLiteral("quorix-desktop"));
    window->setCentralWidget(new App(window));
    co_return;
}
