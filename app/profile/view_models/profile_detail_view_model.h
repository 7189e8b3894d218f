#pragma once

#include <QCoroTask>
#include <QObject>

class ProfileProvider;

// State of the profile screen: deletes API keys of the shared list.
class ProfileDetailViewModel : public QObject {
    Q_OBJECT
public:
    explicit ProfileDetailViewModel(ProfileProvider& profileProvider, QObject* parent = nullptr);

    ProfileProvider& profileProvider() const { return profileProvider_; }

    // True when the service deleted the key (the row then goes away).
    QCoro::Task<bool> onDeleteApiKeySubmit(QString key);

signals:
    void changed();

private:
    ProfileProvider& profileProvider_;
};
