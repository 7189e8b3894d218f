/*
 * Fills the locator with one instance of each Qt-backed service, registered under its abstract
 * interface. The main window must exist before the call: the file dialogs keep a plain pointer to
 * it, the window manager a guarded one.
 */
#include "platform/platform_registration.h"

#include "locator.h"
#include "platform/application_package_info.h"
#include "platform/desktop_folder_opener.h"
#include "platform/desktop_url_opener.h"
#include "platform/keychain_secure_storage.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_process_runner.h"
#include "platform/qt_window_manager.h"
#include "platform/settings_preferences.h"

void registerPlatformImplementations(QWidget* mainWindow)
{
    Locator& registry = locator();
    registry.registerSingleton<FileDialogs>(std::make_shared<QtFileDialogs>(mainWindow));
    // Entries are stored under this service name; with another name, those saved earlier would no
    // longer be found.
    registry.registerSingleton<SecureStorage>(
        std::make_shared<KeychainSecureStorage>(QStringLiteral("quorix-desktop")));
    registry.registerSingleton<PackageInfo>(std::make_shared<ApplicationPackageInfo>());
    registry.registerSingleton<Preferences>(std::make_shared<SettingsPreferences>());
    registry.registerSingleton<UrlOpener>(std::make_shared<DesktopUrlOpener>());
    registry.registerSingleton<FolderOpener>(std::make_shared<DesktopFolderOpener>());
    registry.registerSingleton<Clipboard>(std::make_shared<QtClipboard>());
    registry.registerSingleton<ProcessRunner>(std::make_shared<QtProcessRunner>());
    // Registering does not yet watch the window; ensureInitialized() has to be called for that.
    registry.registerSingleton<WindowManager>(std::make_shared<QtWindowManager>(mainWindow));
}
