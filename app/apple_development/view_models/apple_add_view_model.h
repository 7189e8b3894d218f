#pragma once

#include "apple_development/models/apple_add_errors.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class AppleProvider;
class InputChecks;
class TextEditingController;

// State of the add-developer-account form: the five inputs (all but the name
// required), the chosen private key file, and the field errors of the last
// refused submit. Notifies `changed` on every change.
class AppleAddViewModel : public QObject {
    Q_OBJECT
public:
    explicit AppleAddViewModel(AppleProvider& appleProvider, QObject* parent = nullptr);

    // The inputs' texts, owned here.
    TextEditingController* const teamId;
    TextEditingController* const name;
    TextEditingController* const keyId;
    TextEditingController* const issuerId;
    TextEditingController* const privateKeyPath;

    InputChecks* const checks;

    AppleProvider* appleProvider() const { return appleProvider_; }
    void setAppleProvider(AppleProvider& appleProvider);
    bool loading() const { return loading_; }
    void setLoading(bool loading);
    bool picking() const { return picking_; }
    const std::optional<AppleAddErrors>& errors() const { return errors_; }
    const std::optional<QString>& privateKeyFile() const { return privateKeyFile_; }

    // Opens the file chooser; a cancelled choice keeps the earlier file.
    QCoro::Task<> pickPrivateKeyPathFile();
    // The submit: ignored while one runs; on success the account list is
    // fetched again before onSuccess runs.
    QCoro::Task<> addAppleDevAccount(std::function<void()> onSuccess);

signals:
    void changed();

private:
    void setPicking(bool picking);

    QPointer<AppleProvider> appleProvider_;
    bool loading_ = false;
    bool picking_ = false;
    std::optional<AppleAddErrors> errors_;
    std::optional<QString> privateKeyFile_;
};
