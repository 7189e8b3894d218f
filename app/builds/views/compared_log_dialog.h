#pragma once

#include <QtGlobal>

class BuildLog;
class DefaultModal;
class QString;
class QWidget;

// Opens a dialog over the screen's window that shows a whole build log, its
// line `line` (counted from 0) selected with a few lines above it, and the
// keyboard focus in the log. Escape or "Close" closes it.
DefaultModal* openComparedLog(QWidget* screen, BuildLog& log, const QString& buildName,
                              qsizetype line);
