#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// The system keychain. Every operation completes later and never throws; a
// store that cannot be reached reads as empty and refuses writes.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;
    // None when the store could not tell.
    virtual QCoro::Task<std::optional<bool>> containsKey(QString key) = 0;
};
