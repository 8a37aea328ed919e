/*
 * Hands out the compiled-in pass phrase and salt as fresh copies, so callers own what they get and
 * cannot alter the constants.
 */
#include "content/reader/GlobalKey.h"

#include <algorithm>

namespace Korvalin::Content {

namespace detail {
// Generated from the build settings (GlobalKeyValues.cpp.in).
extern const char kContentPassphrase[];
extern const std::uint8_t kContentSalt[8];
}  // namespace detail

// Copied up to the first zero byte.
std::string GlobalKey::GetMidiKey() { return detail::kContentPassphrase; }

std::array<std::uint8_t, 8> GlobalKey::GetSalt() {
    std::array<std::uint8_t, 8> salt{};
    std::copy(detail::kContentSalt, detail::kContentSalt + 8, salt.begin());
    return salt;
}

}  // namespace Korvalin::Content
