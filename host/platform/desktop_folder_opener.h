#pragma once

#include "platform/folder_opener.h"

// Opens a folder with the desktop's file manager.
class DesktopFolderOpener : public FolderOpener {
public:
    bool openFolder(const QString& path) override;
};
