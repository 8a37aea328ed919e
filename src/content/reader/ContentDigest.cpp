/*
 * Hashes song bytes with OpenSSL and checks them against the digest text a catalog gives. Mismatch
 * tests the shape of that text first, so a malformed catalog entry gets its own message and is not
 * reported as differing content.
 */
#include "content/reader/ContentDigest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Korvalin::Content {

std::string ContentDigest::Sha256Hex(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so byte 0x3A is written as "3a".
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xf]);
    }
    return hex;
}

bool ContentDigest::IsDigest(std::string_view text) {
    // The cast matters: isxdigit is undefined for a negative char, which a non-ASCII byte can be.
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string ContentDigest::Mismatch(std::span<const std::uint8_t> bytes, std::string_view expected) {
    if (!IsDigest(expected)) return "the catalog's digest \"" + std::string(expected) + "\" is not a SHA-256 digest";
    const std::string actual = Sha256Hex(bytes);
    // Only the expected side is lowered, since Sha256Hex already writes lowercase.
    const bool same = std::equal(actual.begin(), actual.end(), expected.begin(), expected.end(),
                                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    if (same) return {};
    return "its SHA-256 digest is " + actual + " where the catalog expects " + std::string(expected) + " (" +
           std::to_string(bytes.size()) + " bytes)";
}

}  // namespace Korvalin::Content
