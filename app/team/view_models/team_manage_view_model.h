#pragma once

#include "commons/http/api_response.h"
#include "team/models/team.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

class CheckBoxListViewController;
class TeamDetailViewModel;

// What the two manage dialogs share: one check box per item the signed-in
// user manages, ticked when the item is linked to the team, and a Save that
// links or unlinks the changed rows one by one. Each row stays bound to the
// item it was built for, whatever happens to the shared list afterwards.
class TeamManageViewModel : public QObject {
    Q_OBJECT
public:
    bool isLoading() const { return isLoading_; }
    // The shared list failed to load: the dialog shows this instead of rows.
    const std::optional<QString>& loadError() const { return loadError_; }
    CheckBoxListViewController* checkBoxListViewController() const { return controller_; }
    // The name of each row, in row order.
    const QStringList& rowNames() const { return rowNames_; }

signals:
    void changed();

protected:
    TeamManageViewModel(TeamDetailViewModel* teamDetail, QString loadErrorText, QObject* parent);

    // Builds the rows now, or each time the shared list object notifies
    // (through this connection) until they could be built.
    void follow(QMetaObject::Connection sharedListChanged);
    void tryInit();
    // Builds the rows once the shared list is there; false while it is not.
    virtual bool buildRows() = 0;
    virtual bool sharedListFailed() const = 0;
    void setRows(QStringList names, CheckBoxListViewController* controller);

    // The Save of both dialogs; the hooks below make the difference.
    QCoro::Task<bool> save(QString successText);
    virtual void startWorking() = 0;
    virtual QCoro::Task<APIResponse<QList<Team>>> send(int row, bool ticked, Team team) = 0;
    virtual void accepted(int row, bool ticked, const QList<Team>& teams) = 0;
    virtual void tellDetail() = 0;

    QPointer<TeamDetailViewModel> teamDetail_;

private:
    void setLoading(bool loading);

    QString loadErrorText_;
    QMetaObject::Connection sharedListChanged_;
    bool isLoading_ = true;
    std::optional<QString> loadError_;
    CheckBoxListViewController* controller_ = nullptr;
    QStringList rowNames_;
};
