/*
 * Renders the widget into a PNG file, making the folder first; a failed save gives false too.
 */
#include "screenshot.h"

#include <QDir>
#include <QWidget>

bool saveScreenshot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("QUORIX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return false;
    QDir().mkpath(dir);
    return widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
