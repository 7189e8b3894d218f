#pragma once

#include <QCoroTask>
#include <QObject>
#include <optional>

class ProfileProvider;

// State of one generate-key dialog. The whole new key lives only here, and
// goes with the dialog.
class GenerateApiKeyViewModel : public QObject {
    Q_OBJECT
public:
    explicit GenerateApiKeyViewModel(ProfileProvider& profileProvider, QObject* parent = nullptr);

    const std::optional<QString>& generatedKey() const { return generatedKey_; }

    // True when a key was made; its first 8 characters join the shared list.
    QCoro::Task<bool> onCreateApiKeySubmit();

signals:
    void changed();

private:
    ProfileProvider& profileProvider_;
    std::optional<QString> generatedKey_;
};
