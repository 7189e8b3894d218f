#pragma once

#include "builds/models/build.h"
#include "builds/models/build_connect_model.h"
#include "builds/views/info_box.h"

#include <functional>

class QLabel;

// The credentials of a configuration build's machine: RustDesk relay, ID and
// password, VNC address, SSH user and password, and when the machine stops.
class BuildConnectionDetails : public QWidget {
    Q_OBJECT
public:
    explicit BuildConnectionDetails(QWidget* parent = nullptr);

    void setDetails(const BuildConnectModel& details);

private:
    QList<InfoBoxRow*> rows_;
};

// The build's name, application, status chip, remote desktop status and
// creator, and the connection details of its machine once they are known.
// It follows the build in place.
class BuildGeneralInformationBox : public InfoBox {
    Q_OBJECT
public:
    explicit BuildGeneralInformationBox(QWidget* parent = nullptr);

    void setBuild(const Build& build, const std::optional<BuildConnectModel>& connectionDetails);

private:
    InfoBoxRow* name_;
    InfoBoxRow* application_;
    QLabel* statusChip_;
    InfoBoxRow* remoteAccess_;
    InfoBoxRow* creator_;
    BuildConnectionDetails* connectionDetails_;
};

// The settings the build was started with; only those it has, and always its
// type. It follows the build in place.
class BuildConfigBox : public InfoBox {
    Q_OBJECT
public:
    explicit BuildConfigBox(QWidget* parent = nullptr);

    void setBuild(const Build& build);

private:
    // The value a row shows, none to hide the row.
    using Value = std::function<std::optional<QString>(const Build&)>;

    void addValueRow(const QString& label, Value value);

    QList<std::pair<InfoBoxRow*, Value>> rows_;
};
