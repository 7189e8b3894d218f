#pragma once

#include "platform/preferences.h"

#include <QList>
#include <QString>

// The editor in which a file of a failed build opens, chosen in the settings
// and kept in the preferences ("editor/preset", "editor/command"): none (the
// system's handler of the file), one of the common editors, or a command of
// the user's own with "{file}" and "{line}" (see EditorCommand).
struct EditorChoice {
    enum class Preset { systemOpener, vsCode, androidStudio, intellij, sublimeText, custom };

    Preset preset = Preset::systemOpener;
    // The user's own command line, kept also while a preset is chosen.
    QString customCommand;

    static QList<Preset> presets();
    // The name of a preset as the settings show it.
    static QString nameOf(Preset preset);
    // The command line of a preset; empty for the system's handler, the user's
    // own for a custom command.
    QString commandLine() const;

    static EditorChoice load(const Preferences& preferences);
    void save(Preferences& preferences) const;

    bool operator==(const EditorChoice&) const = default;
};
