#include "main.h"
#include "main_window.h"
#include "platform/platform_registration.h"
#include "styles/theme.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorix-desktop"));
    QApplication::setOrganizationName(QStringLiteral("Quorix"));
    QApplication::setApplicationVersion(QStringLiteral(QUORIX_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);
    applyDarkTheme(application);

    MainWindow window;
    registerPlatformImplementations(&window);
    auto started = appMain(&window);
    window.show();
    return application.exec();
}
