#pragma once

#include "builds/models/build.h"
#include "commons/utils/paged_table_model.h"

#include <QList>

// The builds table: key, application, name, status, build type, creator and
// finish time, ten rows a page, "/" for a missing value. The status cell also
// gives its StatusColor.
class BuildsTableModel : public PagedTableModel {
    Q_OBJECT
public:
    enum Column { key, application, name, status, buildType, creator, finishTime };

    explicit BuildsTableModel(QObject* parent = nullptr);

    // Shows another list; the page shown stays unless it became empty.
    void setBuilds(QList<Build> builds);
    // The build of a row of the page shown.
    Build buildAt(int row) const;
    // Shows `after` in place of the build equal to `before`, if the list has it.
    void replaceBuild(const Build& before, const Build& after);

    int recordCount() const override { return int(builds_.size()); }

protected:
    QVariant cellData(int record, int column, int role) const override;

private:
    QList<Build> builds_;
};
