#pragma once

#include <QString>

class QWidget;

// Saves a picture of the widget as <QUORIX_SCREENSHOT_DIR>/<name>.png for the
// screenshot gallery. Returns false, writing nothing, when the variable is unset.
bool saveScreenshot(QWidget* widget, const QString& name);
