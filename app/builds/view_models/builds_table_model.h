#pragma once

#include "builds/models/build.h"
#include "commons/utils/paged_table_model.h"

#include <QList>

// The builds table: key, application, name, status, build type, creator and
// finish time, one row per build in list order, "/" for a missing value. The
// status cell also gives its StatusColor. The list screen shows it through a
// BuildsFilterModel, a page at a time.
class BuildsTableModel : public PagedTableModel {
    Q_OBJECT
public:
    enum Column { key, application, name, status, buildType, creator, finishTime };

    explicit BuildsTableModel(QObject* parent = nullptr);

    // What a cell of the column shows for the build, none for a missing value.
    static std::optional<QString> textOf(const Build& build, int column);

    void setBuilds(QList<Build> builds);
    const QList<Build>& builds() const { return builds_; }
    Build buildAt(int row) const;
    // Shows `after` in place of the build equal to `before`, if the list has it.
    void replaceBuild(const Build& before, const Build& after);

    int recordCount() const override { return int(builds_.size()); }

protected:
    QVariant cellData(int record, int column, int role) const override;

private:
    QList<Build> builds_;
};
