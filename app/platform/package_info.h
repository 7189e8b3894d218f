#pragma once

#include <QString>

// Name and version of the installed client.
class PackageInfo {
public:
    virtual ~PackageInfo() = default;

    virtual QString appName() const = 0;
    virtual QString version() const = 0;
};
