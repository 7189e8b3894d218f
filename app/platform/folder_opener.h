#pragma once

#include <QString>

// Shows a folder of the client's own (never an outside address) in the
// system's file manager.
class FolderOpener {
public:
    virtual ~FolderOpener() = default;

    virtual bool openFolder(const QString& path) = 0;
};
