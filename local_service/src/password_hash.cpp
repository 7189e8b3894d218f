/*
 * Turns a password into a random salt and a slow digest, and checks a later password by deriving
 * again with the stored salt. Both ways go through derive, so digests made before a change to its
 * iterations or hash function no longer match.
 */
#include "password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

// Enough to make the stored digests useless to a casual reader, cheap enough for tests.
constexpr int kIterations = 10000;

} // namespace

PasswordHash PasswordHash::of(std::string_view password)
{
    PasswordHash hash;
    // A fresh salt for each hash makes two hashes of the same password differ.
    if (RAND_bytes(hash.salt_.data(), static_cast<int>(hash.salt_.size())) != 1)
        throw std::runtime_error("no random bytes for a password salt");
    hash.digest_ = derive(password, hash.salt_);
    return hash;
}

bool PasswordHash::matches(std::string_view password) const
{
    const Digest candidate = derive(password, salt_);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike memcmp.
    return CRYPTO_memcmp(candidate.data(), digest_.data(), digest_.size()) == 0;
}

PasswordHash::Digest PasswordHash::derive(std::string_view password, const Salt& salt)
{
    Digest digest{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), kIterations, EVP_sha256(),
                          static_cast<int>(digest.size()), digest.data()) != 1)
        throw std::runtime_error("password digest failed");
    return digest;
}
