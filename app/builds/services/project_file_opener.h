#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// Opens a file of the user's project at a line: in the editor chosen in the
// settings, whose program runs directly with its arguments (never through a
// shell), or, when none is chosen, with the system's handler of the file.
// Completes with none once the file was handed over, else with what went
// wrong, for the user.
class ProjectFileOpener {
public:
    static QCoro::Task<std::optional<QString>> open(QString file, int line);
};
