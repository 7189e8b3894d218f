#include "api_key_store.h"

#include <algorithm>
#include <openssl/rand.h>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Random characters of the alphabet, without bias: bytes past the largest
// multiple of the alphabet's size are drawn again.
std::string randomKey(std::size_t length)
{
    constexpr unsigned kLimit = 256 - 256 % kAlphabet.size();
    std::string key;
    while (key.size() < length) {
        unsigned char bytes[64];
        if (RAND_bytes(bytes, sizeof bytes) != 1)
            throw std::runtime_error("no random bytes for an API key");
        for (unsigned char byte : bytes) {
            if (byte < kLimit && key.size() < length)
                key.push_back(kAlphabet[byte % kAlphabet.size()]);
        }
    }
    return key;
}

} // namespace

std::string ApiKeyStore::create(int accountId)
{
    for (;;) {
        std::string key = randomKey(kKeyLength);
        // Hashing is slow on purpose; it stays outside the lock.
        PasswordHash digest = PasswordHash::of(key);
        const std::lock_guard lock(mutex_);
        const std::string prefix = key.substr(0, kPrefixLength);
        const bool taken = std::any_of(keys_.begin(), keys_.end(), [&](const StoredKey& stored) {
            return stored.prefix == prefix;
        });
        if (taken)
            continue;
        keys_.push_back({accountId, prefix, std::move(digest)});
        return key;
    }
}

std::vector<std::string> ApiKeyStore::prefixes(int accountId) const
{
    const std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const StoredKey& stored : keys_) {
        if (stored.accountId == accountId)
            result.push_back(stored.prefix);
    }
    return result;
}

bool ApiKeyStore::remove(int accountId, const std::string& prefix)
{
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(keys_.begin(), keys_.end(), [&](const StoredKey& stored) {
        return stored.accountId == accountId && stored.prefix == prefix;
    });
    if (found == keys_.end())
        return false;
    keys_.erase(found);
    return true;
}

std::optional<int> ApiKeyStore::accountFor(const std::string& key) const
{
    if (key.size() != kKeyLength)
        return std::nullopt;
    std::optional<StoredKey> candidate;
    {
        const std::lock_guard lock(mutex_);
        const std::string prefix = key.substr(0, kPrefixLength);
        const auto found = std::find_if(keys_.begin(), keys_.end(), [&](const StoredKey& stored) {
            return stored.prefix == prefix;
        });
        if (found != keys_.end())
            candidate = *found;
    }
    if (!candidate || !candidate->digest.matches(key))
        return std::nullopt;
    return candidate->accountId;
}
