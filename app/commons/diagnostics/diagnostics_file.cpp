/*
 * Copies selected Qt log messages into a size-limited file while an instance lives. The
 * constructor installs handle() as Qt's message handler and keeps the one it replaces. handle()
 * lets accepts() choose and write() append, then passes the message on. write() holds the mutex
 * from the size check through rotation to the append, so lines from several threads do not mix.
 */
#include "commons/diagnostics/diagnostics_file.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace {

// A Qt message handler is a plain function that carries no object, so handle() finds the one live
// instance here.
DiagnosticsFile* installed = nullptr;

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

QString rotatedName(const QString& path, int generation)
{
    return generation == 0 ? path : path + QLatin1Char('.') + QString::number(generation);
}

} // namespace

DiagnosticsFile::DiagnosticsFile(QString folder, qint64 maximumSize)
    : folder_(std::move(folder))
    , maximumSize_(maximumSize)
{
    Q_ASSERT(!installed);
    QDir().mkpath(folder_);
    file_.setFileName(QDir(folder_).filePath(fileName));
    file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    // Set before the handler is installed, because handle() drops a message while this is null.
    installed = this;
    previous_ = qInstallMessageHandler(&DiagnosticsFile::handle);
}

DiagnosticsFile::~DiagnosticsFile()
{
    qInstallMessageHandler(previous_);
    QMutexLocker lock(&mutex_);
    installed = nullptr;
}

bool DiagnosticsFile::accepts(QtMsgType type, const char* category)
{
    // The dot belongs to the prefix: "quorix.net" passes at info level, a bare "quorix" does not.
    return type != QtDebugMsg && category && qstrncmp(category, "quorix.", 7) == 0;
}

void DiagnosticsFile::handle(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
{
    DiagnosticsFile* self = installed;
    if (!self)
        return;
    if (accepts(type, context.category))
        self->write(type, context.category, message);
    self->previous_(type, context, message);
}

void DiagnosticsFile::write(QtMsgType type, const char* category, const QString& message)
{
    const QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() +
                            ' ' + levelName(type) + ' ' + category + ": " + message.toUtf8() + '\n';
    QMutexLocker lock(&mutex_);
    // An empty file is never rotated, so a line longer than the limit is still written whole. With
    // a limit of 100, a file of 90 bytes takes a line of 10 but rotates first for one of 11.
    if (file_.size() > 0 && file_.size() + line.size() > maximumSize_)
        rotate();
    // After a failed open the message is left out of the file, while handle() still forwards it.
    if (!file_.isOpen())
        return;
    file_.write(line);
    // Flushed line by line, so the last messages before a crash are not left in the buffer.
    file_.flush();
}

void DiagnosticsFile::rotate()
{
    const QString path = file_.fileName();
    file_.close();
    // QFile::rename() does not overwrite, so each target name must be free first. With fileCount
    // 3, ".2" is removed, ".1" becomes ".2" and the plain file becomes ".1".
    QFile::remove(rotatedName(path, fileCount - 1));
    for (int generation = fileCount - 2; generation >= 0; --generation)
        QFile::rename(rotatedName(path, generation), rotatedName(path, generation + 1));
    file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

QString diagnosticsFolder()
{
#if defined(Q_OS_MACOS)
    return QDir::homePath() + QStringLiteral("/Library/Logs/quorix-desktop");
#elif defined(Q_OS_WIN)
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/logs");
#else
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable reads as an empty string, which is not absolute, so it takes the fallback
    // just as a relative path does.
    if (!QDir::isAbsolutePath(state))
        state = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
                QStringLiteral("/.local/state");
    return state + QStringLiteral("/quorix-desktop");
#endif
}
