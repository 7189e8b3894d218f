#pragma once

#include "apple_development/models/application_create_import_errors.h"
#include "apple_development/models/developer_account.h"
#include "commons/http/api_response.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class AppleProvider;
class ApplicationsProvider;
class DropdownOptionsModel;
class InputChecks;
class TextEditingController;

// State of the create and import application forms: the name and the bundle ID
// (both required), the developer account chosen (or typed) in the drop-down,
// and the field errors of the last refused submit. Notifies `changed` on every
// change except a selection made by typing an account's label.
class ApplicationsFormViewModel : public QObject {
    Q_OBJECT
public:
    // The inputs' texts, owned here; `developerAccount` is the drop-down's text.
    TextEditingController* const name;
    TextEditingController* const bundleId;
    TextEditingController* const developerAccount;
    // The developer accounts the drop-down offers, value the account's key,
    // kept up to date here; no list while there is no account.
    DropdownOptionsModel* const developerAccountOptions;

    InputChecks* const checks;

    ApplicationsProvider* applicationsProvider() const { return applicationsProvider_; }
    void setApplicationsProvider(ApplicationsProvider& applicationsProvider);
    AppleProvider* appleProvider() const { return appleProvider_; }
    bool loading() const { return loading_; }
    void setLoading(bool loading);
    const std::optional<ApplicationCreateImportErrors>& errors() const { return errors_; }
    const std::optional<DeveloperAccount>& selectedDeveloperAccount() const
    {
        return selectedDeveloperAccount_;
    }
    void setSelectedDeveloperAccount(std::optional<DeveloperAccount> account);

signals:
    void changed();

protected:
    // The messages of an empty name and an empty bundle ID.
    struct MissingInputMessages {
        QString name;
        QString bundleId;
    };

    ApplicationsFormViewModel(AppleProvider& appleProvider,
                              ApplicationsProvider& applicationsProvider,
                              const MissingInputMessages& missing, QObject* parent);

    // The submit: ignored while one runs; on success the applications are
    // fetched again before onSuccess runs.
    QCoro::Task<> submit(std::function<void()> onSuccess);

    virtual QCoro::Task<APIResponse<bool>> send(QString bundleId, QString accountKey,
                                                QString name) = 0;
    virtual QString missingAccountMessage() const = 0;

private:
    // Selects the account whose label the typed text is, or none.
    void followTypedText(const QString& text);
    void refreshDeveloperAccountOptions();

    QPointer<AppleProvider> appleProvider_;
    QPointer<ApplicationsProvider> applicationsProvider_;
    bool loading_ = false;
    std::optional<ApplicationCreateImportErrors> errors_;
    std::optional<DeveloperAccount> selectedDeveloperAccount_;
};

// The create form: the service creates the app identifier at Apple.
class ApplicationsCreateViewModel : public ApplicationsFormViewModel {
    Q_OBJECT
public:
    ApplicationsCreateViewModel(AppleProvider& appleProvider,
                                ApplicationsProvider& applicationsProvider,
                                QObject* parent = nullptr);

    QCoro::Task<> createApplication(std::function<void()> onSuccess)
    {
        return submit(std::move(onSuccess));
    }

protected:
    QCoro::Task<APIResponse<bool>> send(QString bundleId, QString accountKey,
                                        QString name) override;
    QString missingAccountMessage() const override;
};

// The import form: the app identifier already exists at Apple.
class ApplicationsImportViewModel : public ApplicationsFormViewModel {
    Q_OBJECT
public:
    ApplicationsImportViewModel(AppleProvider& appleProvider,
                                ApplicationsProvider& applicationsProvider,
                                QObject* parent = nullptr);

    QCoro::Task<> importApplication(std::function<void()> onSuccess)
    {
        return submit(std::move(onSuccess));
    }

protected:
    QCoro::Task<APIResponse<bool>> send(QString bundleId, QString accountKey,
                                        QString name) override;
    QString missingAccountMessage() const override;
};
