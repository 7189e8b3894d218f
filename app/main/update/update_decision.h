#pragma once

#include "main/update/appcast.h"

#include <QString>
#include <optional>

// What the update check concluded at start-up.
struct UpdateDecision {
    bool due = false;      // a version newer than the installed one is offered
    bool blocking = false; // the installed version is below the newest critical one
    bool showPrompt = false;
    bool showIgnoreAndLater = false;
    std::optional<AppcastItem> newest; // the highest release for this system
    QString installedVersion;
    QString message; // the prompt's message, placeholders filled; empty without a newest release
};
