#pragma once

#include <QFile>
#include <QMutex>
#include <QString>
#include <QtGlobal>

// The diagnostics a user can send: the client's own categories (quorix.*) at
// info level and above are written, besides their usual output, to
// "quorix-desktop.log" in a folder. At 5 MB the file moves to ".1" and ".1" to
// ".2", so at most three files are kept.
//
// While an instance lives it is the process's message handler; every message
// still reaches the handler that was there before.
class DiagnosticsFile {
public:
    static constexpr qint64 maximumFileSize = 5 * 1024 * 1024;
    static constexpr int fileCount = 3;
    static inline const QString fileName = QStringLiteral("quorix-desktop.log");

    explicit DiagnosticsFile(QString folder, qint64 maximumSize = maximumFileSize);
    ~DiagnosticsFile();

    DiagnosticsFile(const DiagnosticsFile&) = delete;
    DiagnosticsFile& operator=(const DiagnosticsFile&) = delete;

    QString path() const { return file_.fileName(); }

    // Whether a message of this level and category belongs in the file.
    static bool accepts(QtMsgType type, const char* category);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void write(QtMsgType type, const char* category, const QString& message);
    void rotate();

    QString folder_;
    qint64 maximumSize_;
    QFile file_;
    QMutex mutex_;
    QtMessageHandler previous_ = nullptr;
};

// The per-user folder of the client's state files, where the diagnostics file
// lives: $XDG_STATE_HOME/quorix-desktop (~/.local/state) on Linux,
// ~/Library/Logs/quorix-desktop on macOS.
QString diagnosticsFolder();
