#pragma once

#include <array>
#include <string_view>

// A salted PBKDF2-HMAC-SHA256 digest: the service never keeps a password itself.
class PasswordHash {
public:
    static PasswordHash of(std::string_view password);

    bool matches(std::string_view password) const;

private:
    using Salt = std::array<unsigned char, 16>;
    using Digest = std::array<unsigned char, 32>;

    static Digest derive(std::string_view password, const Salt& salt);

    Salt salt_{};
    Digest digest_{};
};
