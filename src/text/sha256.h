// SHA-256 (FIPS 180-4), for the hash a web page's security policy names its
// own script by.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// The digest of bytes in base64 (RFC 4648, padded), the form a
// Content-Security-Policy source 'sha256-...' takes.
std::string sha256Base64(std::string_view bytes);

}  // namespace qv
