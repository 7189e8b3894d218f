#pragma once

#include <optional>
#include <string>
#include <string_view>

// The URL-safe Base64 alphabet without padding, as JSON Web Tokens use it.
std::string base64UrlEncode(std::string_view bytes);

// Strict: refuses padding, foreign characters and non-canonical trailing bits.
std::optional<std::string> base64UrlDecode(std::string_view text);
