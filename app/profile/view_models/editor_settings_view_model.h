#pragma once

#include "builds/models/editor_choice.h"

#include <QObject>
#include <optional>

class Preferences;

// The editor setting of the profile: which editor "Open" uses for a failed
// build's file. A preset is kept at once; the user's own command line is kept
// whenever it can be used, and until then what was kept before stays.
class EditorSettingsViewModel : public QObject {
    Q_OBJECT
public:
    explicit EditorSettingsViewModel(Preferences& preferences, QObject* parent = nullptr);

    EditorChoice::Preset preset() const { return choice_.preset; }
    const QString& customCommand() const { return choice_.customCommand; }
    bool showsCustomCommand() const { return choice_.preset == EditorChoice::Preset::custom; }
    // Why the command line cannot be used; none when it can, or when another
    // editor is chosen.
    std::optional<QString> commandError() const;

    void choosePreset(EditorChoice::Preset preset);
    void setCustomCommand(const QString& commandLine);

signals:
    void changed();

private:
    void keepWhenUsable();

    Preferences& preferences_;
    EditorChoice choice_;
};
