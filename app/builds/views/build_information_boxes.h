#pragma once

#include "builds/models/build.h"
#include "builds/views/info_box.h"

// The build's name, application, status chip, remote desktop status and creator.
class BuildGeneralInformationBox : public InfoBox {
    Q_OBJECT
public:
    explicit BuildGeneralInformationBox(const Build& build, QWidget* parent = nullptr);
};

// The settings the build was started with; only those it has, and always its type.
class BuildConfigBox : public InfoBox {
    Q_OBJECT
public:
    explicit BuildConfigBox(const Build& build, QWidget* parent = nullptr);
};
