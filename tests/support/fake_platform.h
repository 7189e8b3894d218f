/*
 * Stands in for storage, dialogs, the window, the clipboard and the like, so that a test can set
 * the answers and read back what was asked for. The fields are public: some hold answers to fill
 * in before a call, others are records that grow with each call and are not cleared by the fakes.
 * `FakePlatform` holds one of each, and its `install` puts them in the locator under their
 * interface types. Running processes is the exception: it is real unless a test supplies a runner.
 */
#pragma once

#include "platform/clipboard.h"
#include "platform/file_dialogs.h"
#include "platform/folder_opener.h"
#include "platform/notifications.h"
#include "platform/package_info.h"
#include "platform/preferences.h"
#include "platform/process_runner.h"
#include "platform/secure_storage.h"
#include "platform/url_opener.h"
#include "platform/window_manager.h"

#include <QHash>
#include <QList>
#include <QQueue>
#include <QUrl>
#include <memory>

// Scripted stand-ins for the platform seams.

class MemorySecureStorage : public SecureStorage {
public:
    QHash<QString, QString> items;
    // While false, `read` and `containsKey` give nullopt, and `write` and `remove` give false.
    // `items` keeps its contents for when this turns true again.
    bool reachable = true;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;
    QCoro::Task<std::optional<bool>> containsKey(QString key) override;
};

class MemoryPreferences : public Preferences {
public:
    QHash<QString, QVariant> values;

    // A key that was not set gives an invalid QVariant.
    QVariant value(const QString& key) const override { return values.value(key); }
    void setValue(const QString& key, const QVariant& value) override { values.insert(key, value); }
};

class FakeUrlOpener : public UrlOpener {
public:
    // Stays in force until the test changes it. It does not hold back the two open calls, which
    // report success either way.
    bool nextCanOpen = true;
    // Both open calls add to this one list, in call order.
    QList<QUrl> opened;

protected:
    bool canOpenAllowed(const QUrl&) override { return nextCanOpen; }
    bool openAllowed(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    bool openFileAllowed(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
};

class FakeFolderOpener : public FolderOpener {
public:
    QStringList opened;

    bool openFolder(const QString& path) override
    {
        // The path is recorded as given, without a look at whether the folder exists.
        opened.append(path);
        return true;
    }
};

class FakeFileDialogs : public FileDialogs {
public:
    // Answers given in order; an empty queue answers as a cancelled dialog.
    QQueue<std::optional<QString>> nextChoices;
    // Takes an entry from every chooser, the lists below only from their own kind, so indexes
    // differ: after `pickFolder` and then `pickFile`, the file chooser's title is at 1 and its
    // start folder at 0.
    QStringList titles;
    QStringList startFolders;       // of the file choosers
    QList<QStringList> nameFilters; // of the file choosers
    QStringList suggestedNames;     // of the save choosers

    QCoro::Task<std::optional<QString>> pickFile(QString title, QStringList nameFilters,
                                                 QString startFolder) override;
    QCoro::Task<std::optional<QString>> pickFolder(QString title) override;
    QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QString suggestedName) override;
};

// Keeps the window's state as flags; no real window is touched.
class FakeWindowManager : public WindowManager {
    Q_OBJECT
public:
    bool initialized = false;
    bool preventClose = false;
    bool destroyed = false;

    void ensureInitialized() override { initialized = true; }
    void setPreventClose(bool prevent) override { preventClose = prevent; }
    bool isPreventClose() const override { return preventClose; }
    void destroy() override { destroyed = true; }

    // What the window does when the user asks to close it.
    void requestClose()
    {
        // With `preventClose` set, `destroyed` stays false until someone who hears the signal
        // calls `destroy`.
        if (preventClose)
            emit closeRequested();
        else
            destroyed = true;
    }
};

class FakeClipboard : public Clipboard {
public:
    // Kept apart from the system clipboard, so a test neither reads nor overwrites what the user
    // copied.
    QString content;

    void setText(const QString& text) override { content = text; }
    QString text() const override { return content; }
};

class FakePackageInfo : public PackageInfo {
public:
    // A test may change either value; the next call returns the new one.
    QString name = QStringLiteral("quorix-desktop");
    QString installedVersion = QStringLiteral("1.0.4");

    QString appName() const override { return name; }
    QString version() const override { return installedVersion; }
};

// Records every toast instead of showing it.
class RecordingNotifications : public Notifications {
public:
    // One call. `title` is empty for the error, text and red toasts, which take none, and
    // `duration` is zero for desktop notifications.
    struct Shown {
        QString kind; // "toast", "error", "text", "red" or "desktop"
        QString title;
        QString message;
        std::chrono::milliseconds duration;
    };
    QList<Shown> shown;

    void showToast(const QString& title, const QString& message, Kind,
                   std::chrono::milliseconds duration) override
    {
        // The `Kind` is not recorded: the entry says "toast" whichever it was.
        shown.append({QStringLiteral("toast"), title, message, duration});
    }
    void showErrorToast(const QString& message, std::chrono::milliseconds duration) override
    {
        shown.append({QStringLiteral("error"), {}, message, duration});
    }
    void showTextToast(const QString& text, std::chrono::milliseconds duration) override
    {
        shown.append({QStringLiteral("text"), {}, text, duration});
    }
    void showRedToast(const QString& text, std::chrono::milliseconds duration) override
    {
        shown.append({QStringLiteral("red"), {}, text, duration});
    }
    void showDesktopNotification(const QString& title, const QString& message) override
    {
        shown.append({QStringLiteral("desktop"), title, message, {}});
    }
};

// Records the programs it is asked to run instead of running them, and
// answers each with `nextResult`.
class ScriptedProcessRunner : public ProcessRunner {
public:
    struct Run {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };
    QList<Run> runs;
    // Each run gets this same result until the test changes it. Left alone, it is a program that
    // started, printed nothing and exited with 0.
    ProcessResult nextResult{.started = true,
                             .exitCode = 0,
                             .errorString = {},
                             .standardOutput = {},
                             .standardError = {}};

    QCoro::Task<ProcessResult> run(QString program, QStringList arguments, QString workingDirectory,
                                   QMap<QString, QString>) override
    {
        // The map argument is left out of the record.
        runs.append({program, arguments, workingDirectory});
        co_return nextResult;
    }
};

// The fakes registered in the locator, kept here for the test to script.
struct FakePlatform {
    // The locator shares these pointers: changing an object here changes what the app gets, but
    // putting in another pointer has no effect until `install` runs again. A copy of this struct
    // shares its fakes; a newly made one has fresh ones.
    std::shared_ptr<MemorySecureStorage> secureStorage = std::make_shared<MemorySecureStorage>();
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<FakeUrlOpener> urlOpener = std::make_shared<FakeUrlOpener>();
    std::shared_ptr<FakeFolderOpener> folderOpener = std::make_shared<FakeFolderOpener>();
    std::shared_ptr<FakeFileDialogs> fileDialogs = std::make_shared<FakeFileDialogs>();
    std::shared_ptr<FakeWindowManager> windowManager = std::make_shared<FakeWindowManager>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakePackageInfo> packageInfo = std::make_shared<FakePackageInfo>();
    std::shared_ptr<RecordingNotifications> notifications =
        std::make_shared<RecordingNotifications>();
    // Programs are run for real (git on a test folder).
    std::shared_ptr<ProcessRunner> processRunner;

    // Registers every fake in the locator, replacing what was there.
    void install();
};
