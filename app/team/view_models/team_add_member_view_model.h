#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class InputChecks;
class TeamDetailViewModel;
class TextEditingController;

// What the service said about a refused member.
struct TeamAddMemberErrors {
    std::optional<QString> message;
};

// State of the add-member dialog, whose user name must not be empty. Notifies
// `changed` when the refusal's or the check's message changes.
class TeamAddMemberViewModel : public QObject {
    Q_OBJECT
public:
    explicit TeamAddMemberViewModel(TeamDetailViewModel* detail, QObject* parent = nullptr);

    // The user name input's text, owned here.
    TextEditingController* const username;
    InputChecks* const checks;

    const std::optional<TeamAddMemberErrors>& errors() const { return errors_; }

    // True when the member was added (the dialog then closes).
    QCoro::Task<bool> onAddMemberSubmit();

signals:
    void changed();

private:
    QCoro::Task<bool> addMember(QString username);

    QPointer<TeamDetailViewModel> detail_;
    std::optional<TeamAddMemberErrors> errors_;
};
