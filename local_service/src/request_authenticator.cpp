/*
 * Finds the account behind a request's Authorization header, or answers 401 with a reason. The
 * header is split into a scheme and credentials, and authenticate hands the credentials to
 * withToken or withApiKey, which look the account up in the service state. An empty optional means
 * that the response is already filled in, so the caller has nothing left to answer.
 */
#include "request_authenticator.h"

#include "json_reply.h"

#include <algorithm>
#include <cctype>

namespace {

void refuse(httplib::Response& response, const std::string& detail)
{
    replyDetail(response, 401, detail);
    // HTTP requires a challenge with a 401; a refused API key gets this same JWT one.
    response.set_header("WWW-Authenticate", "JWT realm=\"api\"");
}

enum class Scheme { Jwt, ApiKey, Other };

// Folds only the first text, so the second must be lower case already. The four-iterator
// std::equal also refuses texts of different lengths.
bool sameIgnoringCase(const std::string& text, const std::string& lowerCase)
{
    // The characters are taken as unsigned because std::tolower is undefined for negative values.
    return std::equal(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == b; });
}

Scheme schemeOf(const std::string& scheme)
{
    if (sameIgnoringCase(scheme, "jwt"))
        return Scheme::Jwt;
    if (sameIgnoringCase(scheme, "api-key"))
        return Scheme::ApiKey;
    return Scheme::Other;
}

bool acceptsApiKeys(const httplib::Request& request)
{
    // The closing slash counts: "/api/v1/builds/7" passes, "/api/v1/builds" does not.
    static const std::string kBuilds = "/api/v1/builds/";
    return request.path.compare(0, kBuilds.size(), kBuilds) == 0;
}

} // namespace

std::string refusalMessage(TokenCheck check)
{
    switch (check) {
    case TokenCheck::Expired:
        return "Signature has expired.";
    case TokenCheck::BadSignature:
    case TokenCheck::Malformed:
    case TokenCheck::Valid:
        break;
    }
    return "Error decoding signature.";
}

// Keeps references only, so the three objects must outlive the authenticator.
RequestAuthenticator::RequestAuthenticator(const ServiceState& state, const TokenSigner& signer,
                                           const ApiKeyStore& apiKeys)
    : state_(state)
    , signer_(signer)
    , apiKeys_(apiKeys)
{
}

std::optional<Authenticated> RequestAuthenticator::authenticate(const httplib::Request& request,
                                                                httplib::Response& response) const
{
    const std::string header = request.get_header_value("Authorization");
    const auto space = header.find(' ');
    // Without a space, find gives npos and substr takes the whole header, so a bare "JWT" is a
    // known scheme and is refused below for its missing credentials.
    const Scheme scheme = schemeOf(header.substr(0, space));
    if (header.empty() || scheme == Scheme::Other ||
        (scheme == Scheme::ApiKey && !acceptsApiKeys(request))) {
        // An API key outside the builds endpoints is answered as if no credentials had come.
        refuse(response, "Authentication credentials were not provided.");
        return std::nullopt;
    }
    const std::string credentials =
        space == std::string::npos ? std::string() : header.substr(space + 1);
    if (credentials.empty()) {
        refuse(response, "Invalid Authorization header. No credentials provided.");
        return std::nullopt;
    }
    // "JWT a b" leaves "a b" here, and two spaces after the scheme leave a leading one; both are
    // refused.
    if (credentials.find(' ') != std::string::npos) {
        refuse(response,
               "Invalid Authorization header. Credentials string should not contain spaces.");
        return std::nullopt;
    }
    return scheme == Scheme::ApiKey ? withApiKey(credentials, response)
                                    : withToken(credentials, response);
}

std::optional<Authenticated> RequestAuthenticator::withToken(const std::string& token,
                                                             httplib::Response& response) const
{
    const VerifiedToken verified = signer_.verify(token);
    if (verified.check != TokenCheck::Valid) {
        refuse(response, refusalMessage(verified.check));
        return std::nullopt;
    }
    // Looked up on each request, so a token with a good signature is still refused once its
    // account cannot be found.
    const auto account = state_.find(verified.claims.subject.userId);
    if (!account) {
        refuse(response, "User not found.");
        return std::nullopt;
    }
    return Authenticated{*account, verified.claims};
}

std::optional<Authenticated> RequestAuthenticator::withApiKey(const std::string& key,
                                                              httplib::Response& response) const
{
    const auto accountId = apiKeys_.accountFor(key);
    // An unknown key and a key whose account is not found get the same answer.
    const auto account = accountId ? state_.find(*accountId) : std::nullopt;
    if (!account) {
        refuse(response, "Invalid API key.");
        return std::nullopt;
    }
    return Authenticated{*account, {}};
}
