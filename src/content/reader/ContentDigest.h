#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Korvalin::Content {

// SHA-256 digests of song files, written as 64 lowercase hex digits: the song pipeline
// stores them in the catalog, and the game checks every shipped or downloaded file against
// them before it plays or caches it. Stateless; any thread.
class ContentDigest {
public:
    static std::string Sha256Hex(std::span<const std::uint8_t> bytes);
    // 64 hex digits, either case.
    static bool IsDigest(std::string_view text);
    // Empty when `bytes` hash to `expected`; otherwise why not, in words.
    static std::string Mismatch(std::span<const std::uint8_t> bytes, std::string_view expected);
};

}  // namespace Korvalin::Content
