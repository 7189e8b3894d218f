#pragma once

#include "platform/package_info.h"

// Name and version as the application object carries them.
class ApplicationPackageInfo : public PackageInfo {
public:
    QString appName() const override;
    QString version() const override;
};
