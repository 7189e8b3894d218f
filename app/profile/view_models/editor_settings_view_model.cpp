/*
 * Keeps the edited choice in choice_ and writes it to the preferences only while commandError
 * finds nothing wrong. Both setters take the same path: ignore an unchanged value, update choice_,
 * save it if usable, then emit changed. choice_ can therefore be ahead of what is stored.
 */
#include "profile/view_models/editor_settings_view_model.h"

#include "builds/models/editor_command.h"
#include "l10n/l10n.h"

EditorSettingsViewModel::EditorSettingsViewModel(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , preferences_(preferences)
    , choice_(EditorChoice::load(preferences))
{
    setObjectName(QStringLiteral("EditorSettingsViewModel"));
}

std::optional<QString> EditorSettingsViewModel::commandError() const
{
    // The command line counts only while it is in use, so it cannot hold back the saving of
    // another preset.
    if (!showsCustomCommand())
        return std::nullopt;
    const L10n texts;
    // With no default branch, compilers can warn when a new Problem is not handled.
    switch (EditorCommand::check(choice_.customCommand)) {
    case EditorCommand::Problem::none:
        return std::nullopt;
    case EditorCommand::Problem::empty:
        return texts.profileEditorCommandEmpty();
    case EditorCommand::Problem::unclosedQuote:
        return texts.profileEditorCommandUnclosedQuote();
    case EditorCommand::Problem::noFilePlaceholder:
        return texts.profileEditorCommandNoFile();
    case EditorCommand::Problem::placeholderInProgram:
        return texts.profileEditorCommandPlaceholderInProgram();
    }
    return std::nullopt;
}

void EditorSettingsViewModel::choosePreset(EditorChoice::Preset preset)
{
    if (choice_.preset == preset)
        return;
    choice_.preset = preset;
    keepWhenUsable();
    emit changed();
}

void EditorSettingsViewModel::setCustomCommand(const QString& commandLine)
{
    if (choice_.customCommand == commandLine)
        return;
    choice_.customCommand = commandLine;
    keepWhenUsable();
    emit changed();
}

void EditorSettingsViewModel::keepWhenUsable()
{
    // If custom is chosen and the check reports Problem::empty, the view shows custom while the
    // stored choice stays as it was.
    if (!commandError())
        choice_.save(preferences_);
}
