#pragma once

#include "main/update/update_decision.h"

// What the update prompt's buttons do, apart from drawing the dialog.
namespace UpdatePromptActions {

enum class Outcome {
    keepDialog,             // the update is blocking: the prompt stays
    closeDialog,            // the splash stays on its spinner until a restart
    closeDialogAndContinue, // the splash goes on with the session restore
};

// "UPDATE NOW": opens the newest release's address through the registered
// UrlOpener when it is an https address (http too in the local environment)
// and can be opened.
Outcome updateNow(const UpdateDecision& decision);
// "IGNORE": remembers the newest version so that it is not offered again.
Outcome ignore(const UpdateDecision& decision);
// "LATER".
Outcome later(const UpdateDecision& decision);

} // namespace UpdatePromptActions
