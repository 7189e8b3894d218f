#pragma once

#include "team/models/team.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

class InputChecks;
class TeamProvider;
class TextEditingController;

// What the service said about the name of a refused team.
struct TeamCreateErrors {
    std::optional<QString> name;
};

// State of the create-team dialog, whose name must not be empty. Notifies
// `changed` when the refusal's or the check's message changes.
class TeamCreateViewModel : public QObject {
    Q_OBJECT
public:
    explicit TeamCreateViewModel(TeamProvider& teamProvider, QObject* parent = nullptr);

    // The name input's text, owned here.
    TextEditingController* const name;
    InputChecks* const checks;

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
