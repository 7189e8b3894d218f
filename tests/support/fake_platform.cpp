/*
 * Answers storage and dialog calls from memory and puts the fakes in the locator. The coroutines
 * wait for nothing: their answers come straight from `items`, `reachable` and `nextChoices` as the
 * test has set them. The locator gets the same objects that `FakePlatform` holds, so scripting
 * them after `install` still takes effect.
 */
#include "fake_platform.h"

#include "locator.h"
#include "platform/qt_process_runner.h"

QCoro::Task<std::optional<QString>> MemorySecureStorage::read(QString key)
{
    // A missing key and an unreachable store both read as no value; `containsKey` tells them
    // apart, with false for the first.
    if (!reachable || !items.contains(key))
        co_return std::nullopt;
    co_return items.value(key);
}

QCoro::Task<bool> MemorySecureStorage::write(QString key, QString value)
{
    if (!reachable)
        co_return false;
    items.insert(key, value);
    co_return true;
}

QCoro::Task<bool> MemorySecureStorage::remove(QString key)
{
    if (!reachable)
        co_return false;
    // Removing a key that is not there still succeeds.
    items.remove(key);
    co_return true;
}

QCoro::Task<std::optional<bool>> MemorySecureStorage::containsKey(QString key)
{
    if (!reachable)
        co_return std::nullopt;
    co_return items.contains(key);
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::pickFile(QString title, QStringList filters,
                                                              QString startFolder)
{
    titles.append(title);
    nameFilters.append(filters);
    startFolders.append(startFolder);
    // The three choosers share one queue. A queued nullopt also answers as cancelled, which lets a
    // real choice follow it.
    co_return nextChoices.isEmpty() ? std::nullopt : nextChoices.dequeue();
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::pickFolder(QString title)
{
    titles.append(title);
    co_return nextChoices.isEmpty() ? std::nullopt : nextChoices.dequeue();
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::pickSaveFile(QString title,
                                                                  QString suggestedName)
{
    titles.append(title);
    suggestedNames.append(suggestedName);
    co_return nextChoices.isEmpty() ? std::nullopt : nextChoices.dequeue();
}

void FakePlatform::install()
{
    Locator& registry = locator();
    registry.registerSingleton<SecureStorage>(secureStorage);
    registry.registerSingleton<Preferences>(preferences);
    registry.registerSingleton<UrlOpener>(urlOpener);
    registry.registerSingleton<FolderOpener>(folderOpener);
    registry.registerSingleton<FileDialogs>(fileDialogs);
    registry.registerSingleton<WindowManager>(windowManager);
    registry.registerSingleton<Clipboard>(clipboard);
    registry.registerSingleton<PackageInfo>(packageInfo);
    registry.registerSingleton<Notifications>(notifications);
    // A runner set before this call is kept; otherwise programs really run.
    if (!processRunner)
        processRunner = std::make_shared<QtProcessRunner>();
    registry.registerSingleton<ProcessRunner>(processRunner);
}
