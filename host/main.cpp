/*
 * Starts the program: reads the arguments, ends early if they only ask for an answer or if a
 * running copy takes over, and otherwise builds the window and enters the event loop. The order
 * matters, as the service address must be settled before settings() is used for the socket path
 * and the log line.
 */
#include "main.h"
#include "command_line.h"
#include "commons/diagnostics/diagnostics_file.h"
#include "locator.h"
#include "main_window.h"
#include "network_setup.h"
#include "platform/platform_name.h"
#include "platform/platform_registration.h"
#include "platform/preferences.h"
#include "running_copy.h"
#include "settings.h"
#include "styles/theme.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHost, "quorix.host")

namespace {

// Reads argv directly, as QCoreApplication::arguments() needs an application object and none
// exists yet.
QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("quorix-desktop"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORIX_VERSION));

    CommandLine commandLine(isLocalEnvironment());
    const CommandLine::Action action = commandLine.parse(argumentsOf(argc, argv));
    if (action != CommandLine::Action::run) {
        // A core application needs no display, and its scope ends with this return, so it never
        // meets the QApplication below.
        QCoreApplication answering(argc, argv);
        return commandLine.answer(action);
    }
    if (const auto address = commandLine.baseUrl())
        overrideLocalBaseUrl(*address);

    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORIX_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/host/icon.svg")));
    QApplication::setQuitOnLastWindowClosed(true);

    const DiagnosticsFile diagnostics(diagnosticsFolder());
    // The socket path depends on the service address, so a --base-url given above also decides
    // which running copy is looked for.
    RunningCopy runningCopy(RunningCopy::socketPathFor(settings().base));
    if (runningCopy.handOverToRunningCopy())
        return 0;
    qCInfo(lcHost).noquote() << "quorix-desktop" << QCoreApplication::applicationVersion() << "on"
                             << platformName() << "against" << settings().base;
    setUpNetwork();
    applyDarkTheme(application);

    MainWindow window;
    registerPlatformImplementations(&window);
    window.keepPlacementIn(locator().get<Preferences>());
    QObject::connect(&runningCopy, &RunningCopy::activationRequested, &window,
                     &MainWindow::bringToFront);
    // Keeps what appMain() returns until the event loop has ended. Being declared after the
    // window, it is destroyed before it.
    auto started = appMain(&window);
    window.show();
    return application.exec();
}
