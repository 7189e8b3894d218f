/*
 * Ties each editor preset to the identifier stored in the preferences and to a command line
 * through one table, which loading, saving and the command line lookup share. The names shown to
 * the user come from the text catalogue instead, through a switch of their own. A new preset
 * therefore needs both a table row and a case in that switch.
 */
#include "builds/models/editor_choice.h"

#include "l10n/l10n.h"

#include <algorithm>

namespace {

const QString presetKey = QStringLiteral("editor/preset");
const QString commandKey = QStringLiteral("editor/command");

struct PresetEntry {
    EditorChoice::Preset preset;
    const char* id;
    const char* commandLine;
};

// The identifiers kept in the preferences, and the command lines of the
// editors' own launchers.
constexpr PresetEntry entries[] = {
    {EditorChoice::Preset::systemOpener, "system", ""},
    {EditorChoice::Preset::vsCode, "vscode", "code --goto {file}:{line}"},
    {EditorChoice::Preset::androidStudio, "android-studio", "studio --line {line} {file}"},
    {EditorChoice::Preset::intellij, "intellij", "idea --line {line} {file}"},
    {EditorChoice::Preset::sublimeText, "sublime-text", "subl {file}:{line}"},
    {EditorChoice::Preset::custom, "custom", ""},
};

// Dereferences the search result without a check, so each enumerator must have a row in the table;
// a preset without one would read past its end.
const PresetEntry& entryOf(EditorChoice::Preset preset)
{
    return *std::find_if(std::begin(entries), std::end(entries),
                         [preset](const PresetEntry& entry) { return entry.preset == preset; });
}

} // namespace

QList<EditorChoice::Preset> EditorChoice::presets()
{
    QList<Preset> all;
    // The order of the table's rows is the order in which callers receive the presets.
    for (const PresetEntry& entry : entries)
        all << entry.preset;
    return all;
}

QString EditorChoice::nameOf(Preset preset)
{
    const L10n texts;
    switch (preset) {
    case Preset::systemOpener:
        return texts.profileEditorSystemOpener();
    case Preset::vsCode:
        return texts.profileEditorVsCode();
    case Preset::androidStudio:
        return texts.profileEditorAndroidStudio();
    case Preset::intellij:
        return texts.profileEditorIntellij();
    case Preset::sublimeText:
        return texts.profileEditorSublimeText();
    case Preset::custom:
        return texts.profileEditorCustom();
    }
    return {};
}

QString EditorChoice::commandLine() const
{
    // The custom row of the table holds an empty command line, so the user's text has to be
    // returned before the lookup.
    if (preset == Preset::custom)
        return customCommand;
    return QString::fromLatin1(entryOf(preset).commandLine);
}

EditorChoice EditorChoice::load(const Preferences& preferences)
{
    EditorChoice choice;
    const QString id = preferences.value(presetKey).toString();
    // An identifier that is absent or matches no row leaves the preset at its default, the
    // system's handler.
    for (const PresetEntry& entry : entries) {
        if (id == QLatin1String(entry.id))
            choice.preset = entry.preset;
    }
    choice.customCommand = preferences.value(commandKey).toString();
    return choice;
}

void EditorChoice::save(Preferences& preferences) const
{
    preferences.setValue(presetKey, QString::fromLatin1(entryOf(preset).id));
    preferences.setValue(commandKey, customCommand);
}
