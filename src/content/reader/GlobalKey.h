#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Korvalin::Content {

// The content secrets compiled into the library from the build settings
// STRUMLINE_CONTENT_PASSPHRASE and STRUMLINE_CONTENT_SALT; the content tool uses the same.
class GlobalKey {
public:
    // The pass phrase (22 printable ASCII characters).
    static std::string GetMidiKey();
    // The 8-byte PBKDF2 salt.
    static std::array<std::uint8_t, 8> GetSalt();
};

}  // namespace Korvalin::Content
