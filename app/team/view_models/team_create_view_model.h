#pragma once

#include "team/models/team.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

class TeamProvider;

// What the service said about the name of a refused team.
struct TeamCreateErrors {
    std::optional<QString> name;
};

// State of the create-team dialog.
class TeamCreateViewModel : public QObject {
    Q_OBJECT
public:
    explicit TeamCreateViewModel(TeamProvider& teamProvider, QObject* parent = nullptr);

    QString name;
    // Validates the dialog's form; true when it may be sent.
    std::function<bool()> validateForm;

    const std::optional<TeamCreateErrors>& errors() const { return errors_; }

    // True when the team was created; openDetail then shows it.
    QCoro::Task<bool> onCreateTeamSubmit(std::function<void(const Team&)> openDetail);

signals:
    void changed();

private:
    QCoro::Task<std::optional<Team>> createTeam(QString name);

    TeamProvider& teamProvider_;
    std::optional<TeamCreateErrors> errors_;
};
