#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whom a token speaks for.
struct TokenSubject {
    int userId = 0;
    std::string email;
    std::string username;
};

struct TokenClaims {
    TokenSubject subject;
    std::int64_t expiresAt = 0;        // "exp", seconds since the epoch
    std::int64_t originalIssuedAt = 0; // "orig_iat": when the first token of the chain was issued
};

enum class TokenCheck { Valid, Malformed, BadSignature, Expired };

struct VerifiedToken {
    TokenCheck check = TokenCheck::Malformed;
    TokenClaims claims; // meaningful only when check is Valid
};

// Issues and checks HS256 JSON Web Tokens with a fixed lifetime; a chain of
// renewals ends `refreshWindowSeconds` after its first token was issued.
class TokenSigner {
public:
    TokenSigner(std::string secret, std::int64_t lifetimeSeconds,
                std::int64_t refreshWindowSeconds);

    // 32 random bytes, for a service started without a secret of its own.
    static std::string randomSecret();

    std::string issue(const TokenSubject& subject) const;
    // A new token for the same chain: a fresh expiry, the original issue time kept.
    std::string renew(const TokenSubject& subject, std::int64_t originalIssuedAt) const;
    VerifiedToken verify(std::string_view token) const;
    // Whether a valid token's chain may still be renewed.
    bool renewable(const TokenClaims& claims) const;

private:
    std::string sign(const TokenSubject& subject, std::int64_t originalIssuedAt) const;
    std::string signature(std::string_view signingInput) const;

    std::string secret_;
    std::int64_t lifetimeSeconds_;
    std::int64_t refreshWindowSeconds_;
};
