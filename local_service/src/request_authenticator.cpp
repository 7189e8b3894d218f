#include "request_authenticator.h"

#include "json_reply.h"

#include <algorithm>
#include <cctype>

namespace {

void refuse(httplib::Response& response, const std::string& detail)
{
    replyDetail(response, 401, detail);
    response.set_header("WWW-Authenticate", "JWT realm=\"api\"");
}

bool isJwtScheme(const std::string& scheme)
{
    static const std::string kScheme = "jwt";
    return std::equal(scheme.begin(), scheme.end(), kScheme.begin(), kScheme.end(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == b; });
}

}  // namespace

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

RequestAuthenticator::RequestAuthenticator(const ServiceState& state, const TokenSigner& signer)
    : state_(state), signer_(signer)
{
}

std::optional<Authenticated> RequestAuthenticator::authenticate(const httplib::Request& request,
                                                                httplib::Response& response) const
{
    const std::string header = request.get_header_value("Authorization");
    const auto space = header.find(' ');
    const std::string scheme = header.substr(0, space);
    if (header.empty() || !isJwtScheme(scheme)) {
        refuse(response, "Authentication credentials were not provided.");
        return std::nullopt;
    }
    const std::string token = space == std::string::npos ? std::string() : header.substr(space + 1);
    if (token.empty()) {
        refuse(response, "Invalid Authorization header. No credentials provided.");
        return std::nullopt;
    }
    if (token.find(' ') != std::string::npos) {
        refuse(response, "Invalid Authorization header. Credentials string should not contain spaces.");
        return std::nullopt;
    }
    const VerifiedToken verified = signer_.verify(token);
    if (verified.check != TokenCheck::Valid) {
        refuse(response, refusalMessage(verified.check));
        return std::nullopt;
    }
    const auto account = state_.find(verified.claims.subject.userId);
    if (!account) {
        refuse(response, "User not found.");
        return std::nullopt;
    }
    return Authenticated{*account, verified.claims};
}
