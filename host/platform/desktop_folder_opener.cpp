/*
 * Creates the folder with any missing parents, then hands it over as a file URL.
 */
#include "platform/desktop_folder_opener.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

bool DesktopFolderOpener::openFolder(const QString& path)
{
    QDir().mkpath(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
