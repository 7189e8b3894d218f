#pragma once

#include "builds/services/git_patch.h"

#include <QCoroTask>

class QWidget;

// Asks whether to apply a patch, listing the files it changes with the lines
// added and removed; true when the user confirms.
QCoro::Task<bool> confirmPatchDialog(QWidget* screen, QList<PatchFileChange> files, QString folder);
