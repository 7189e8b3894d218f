#pragma once

#include "platform/secure_storage.h"

#include <chrono>

// The system keychain through QtKeychain (Keychain on macOS, Secret Service on
// Linux, Credential Store on Windows). Never falls back to a plain file.
class KeychainSecureStorage : public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;
    QCoro::Task<std::optional<bool>> containsKey(QString key) override;

private:
    QString service_;
    std::chrono::milliseconds timeout_;
};
