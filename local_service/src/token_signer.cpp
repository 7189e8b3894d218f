/*
 * Builds and checks tokens of three base64url parts joined by dots: header, payload and an
 * HMAC-SHA256 over the first two. issue and renew both end in sign and differ only in the original
 * issue time they pass on. verify recomputes the signature with the same secret and only then
 * parses the JSON and looks at the claims, so a token with a wrong signature is turned away before
 * its content is read.
 */
#include "token_signer.h"

#include "base64url.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

std::int64_t secondsNow()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<nlohmann::json> decodeJsonPart(std::string_view part)
{
    const auto bytes = base64UrlDecode(part);
    if (!bytes)
        return std::nullopt;
    // With exceptions turned off, a parse failure gives a discarded value, which is not an object,
    // so the next check covers it too.
    auto value = nlohmann::json::parse(*bytes, nullptr, false);
    if (!value.is_object())
        return std::nullopt;
    return value;
}

bool isHs256(const nlohmann::json& header)
{
    const auto alg = header.find("alg");
    return alg != header.end() && alg->is_string() && alg->get<std::string>() == "HS256";
}

// Checks presence and type of all five claims before the first get, which would throw on a value
// of another type.
std::optional<TokenClaims> claimsFrom(const nlohmann::json& payload)
{
    const auto userId = payload.find("user_id");
    const auto email = payload.find("email");
    const auto username = payload.find("username");
    const auto exp = payload.find("exp");
    const auto origIat = payload.find("orig_iat");
    if (userId == payload.end() || !userId->is_number_integer() || email == payload.end() ||
        !email->is_string() || username == payload.end() || !username->is_string() ||
        exp == payload.end() || !exp->is_number_integer() || origIat == payload.end() ||
        !origIat->is_number_integer())
        return std::nullopt;
    return TokenClaims{
        {userId->get<int>(), email->get<std::string>(), username->get<std::string>()},
        exp->get<std::int64_t>(),
        origIat->get<std::int64_t>()};
}

} // namespace

TokenSigner::TokenSigner(std::string secret, std::int64_t lifetimeSeconds,
                         std::int64_t refreshWindowSeconds)
    : secret_(std::move(secret))
    , lifetimeSeconds_(lifetimeSeconds)
    , refreshWindowSeconds_(refreshWindowSeconds)
{
}

std::string TokenSigner::randomSecret()
{
    unsigned char bytes[32];
    // RAND_bytes returns 1 only on success; after a failure the buffer must not become a secret.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no random bytes for the signing secret");
    return base64UrlEncode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string TokenSigner::issue(const TokenSubject& subject) const
{
    return sign(subject, secondsNow());
}

std::string TokenSigner::renew(const TokenSubject& subject, std::int64_t originalIssuedAt) const
{
    return sign(subject, originalIssuedAt);
}

std::string TokenSigner::sign(const TokenSubject& subject, std::int64_t originalIssuedAt) const
{
    const nlohmann::ordered_json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const nlohmann::ordered_json payload = {
        {"user_id", subject.userId},    {"email", subject.email},
        {"username", subject.username}, {"exp", secondsNow() + lifetimeSeconds_},
        {"orig_iat", originalIssuedAt},
    };
    // The signature covers exactly these characters, so verify signs the received text instead of
    // serialising the JSON again.
    const std::string signingInput =
        base64UrlEncode(header.dump()) + "." + base64UrlEncode(payload.dump());
    return signingInput + "." + signature(signingInput);
}

std::string TokenSigner::signature(std::string_view signingInput) const
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), digest,
         &length);
    return base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest), length));
}

bool TokenSigner::renewable(const TokenClaims& claims) const
{
    // With an original issue time of 1000 and a window of 600, renewal is possible up to 1599 and
    // no longer at 1600.
    return secondsNow() < claims.originalIssuedAt + refreshWindowSeconds_;
}

VerifiedToken TokenSigner::verify(std::string_view token) const
{
    const auto firstDot = token.find('.');
    const auto lastDot = token.rfind('.');
    // With a single dot both searches find the same position.
    if (firstDot == std::string_view::npos || firstDot == lastDot)
        return {TokenCheck::Malformed, {}};
    const std::string_view signingInput = token.substr(0, lastDot);
    const std::string_view givenSignature = token.substr(lastDot + 1);
    // Exactly two dots are allowed: for a.b.c.d the signing input is a.b.c, whose second dot is
    // found here.
    if (signingInput.find('.', firstDot + 1) != std::string_view::npos)
        return {TokenCheck::Malformed, {}};

    const std::string expected = signature(signingInput);
    // The sizes must agree first, since CRYPTO_memcmp reads that many bytes from both sides; its
    // running time does not depend on where they differ.
    if (givenSignature.size() != expected.size() ||
        CRYPTO_memcmp(givenSignature.data(), expected.data(), expected.size()) != 0)
        return {TokenCheck::BadSignature, {}};

    const auto header = decodeJsonPart(token.substr(0, firstDot));
    const auto payload = decodeJsonPart(signingInput.substr(firstDot + 1));
    if (!header || !payload || !isHs256(*header))
        return {TokenCheck::Malformed, {}};
    const auto claims = claimsFrom(*payload);
    if (!claims)
        return {TokenCheck::Malformed, {}};
    // A token issued at 1000 for 300 seconds is still valid at 1299 and expired at 1300.
    if (secondsNow() >= claims->expiresAt)
        return {TokenCheck::Expired, {}};
    return {TokenCheck::Valid, *claims};
}
