#pragma once

#include "builds/models/build.h"
#include "builds/models/build_connect_model.h"
#include "builds/views/info_box.h"

// The build's name, application, status chip, remote desktop status and
// creator, and the connection details of its machine once they are known.
class BuildGeneralInformationBox : public InfoBox {
    Q_OBJECT
public:
    explicit BuildGeneralInformationBox(
        const Build& build,
        const std::optional<BuildConnectModel>& connectionDetails = std::nullopt,
        QWidget* parent = nullptr);
};

// The credentials of a configuration build's machine: RustDesk relay, ID and
// password, VNC address, SSH user and password, and when the machine stops.
class BuildConnectionDetails : public QWidget {
    Q_OBJECT
public:
    explicit BuildConnectionDetails(const BuildConnectModel& details, QWidget* parent = nullptr);
};

// The settings the build was started with; only those it has, and always its type.
class BuildConfigBox : public InfoBox {
    Q_OBJECT
public:
    explicit BuildConfigBox(const Build& build, QWidget* parent = nullptr);
};
