/*
 * Reads the editor choice afresh at each call, then hands the file to the system or runs the
 * chosen command and waits for it to end. Each failure becomes a localized text for the user,
 * while the process's own error output goes only to the log.
 */
#include "builds/services/project_file_opener.h"

#include "builds/builds_log.h"
#include "builds/models/editor_choice.h"
#include "builds/models/editor_command.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/preferences.h"
#include "platform/process_runner.h"
#include "platform/url_opener.h"

#include <QFileInfo>

QCoro::Task<std::optional<QString>> ProjectFileOpener::open(QString file, int line)
{
    const L10n texts;
    const EditorChoice choice = EditorChoice::load(*locator().get<Preferences>());
    if (choice.preset == EditorChoice::Preset::systemOpener) {
        // The line number is not used on this path, as the system's handler receives only the
        // file.
        if (locator().get<UrlOpener>()->openFile(file))
            co_return std::nullopt;
        co_return texts.buildFailureOpenFailed();
    }
    const std::optional<EditorCommand::Invocation> invocation =
        EditorCommand::invocation(choice.commandLine(), file, line);
    if (!invocation)
        co_return texts.buildFailureEditorInvalid();
    // The editor runs in the file's own folder.
    const QString folder = QFileInfo(file).absolutePath();
    const ProcessResult result = co_await locator().get<ProcessRunner>()->run(
        invocation->program, invocation->arguments, folder);
    if (!result.started) {
        qCWarning(lcBuilds) << "editor not started:" << result.errorString;
        co_return texts.buildFailureEditorNotStarted(invocation->program, result.errorString);
    }
    if (result.exitCode != 0) {
        // Caps the error output at 500 bytes to keep the log entry short.
        qCWarning(lcBuilds) << "editor ended with" << result.exitCode
                            << result.standardError.left(500);
        co_return texts.buildFailureEditorFailed(invocation->program, result.exitCode);
    }
    co_return std::nullopt;
}
