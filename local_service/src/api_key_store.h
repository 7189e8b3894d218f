#pragma once

#include "password_hash.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The API keys of every account. A key is shown once, when it is made; the
// service keeps only its first characters (its name in lists and paths) and a
// salted digest of the whole key.
class ApiKeyStore {
public:
    static constexpr std::size_t kKeyLength = 40;
    static constexpr std::size_t kPrefixLength = 8;

    // A fresh random key for the account; its prefix is unique in the store.
    std::string create(int accountId);
    // The prefixes of the account's keys, oldest first.
    std::vector<std::string> prefixes(int accountId) const;
    // False when the account has no key with this prefix.
    bool remove(int accountId, const std::string& prefix);
    // The account a full key belongs to, or none.
    std::optional<int> accountFor(const std::string& key) const;

private:
    struct StoredKey {
        int accountId;
        std::string prefix;
        PasswordHash digest;
    };

    mutable std::mutex mutex_;
    std::vector<StoredKey> keys_;
};
