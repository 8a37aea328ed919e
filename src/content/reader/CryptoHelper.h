#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Korvalin::Content {

// Encryption of song content files: SHA-256 of a pass phrase is the password; PBKDF2
// (HMAC-SHA1, 1000 iterations) of password and an 8-byte salt gives the AES-256 key and
// the CBC IV; the stored file is the PKCS#7-padded ciphertext alone. Static and stateless;
// safe from any thread. Failures raise DecryptionError.
class CryptoHelper {
public:
    static constexpr int kIterations = 1000;

    struct KeyMaterial {
        std::array<std::uint8_t, 32> key{};
        std::array<std::uint8_t, 16> iv{};
    };

    // The plain SMF of a stored content file, with the library's pass phrase and salt.
    static std::vector<std::uint8_t> DeCryptContentFile(std::span<const std::uint8_t> bytesToBeDecrypted);
    // The stored form of a plain SMF, with the library's pass phrase and salt.
    static std::vector<std::uint8_t> EnCryptContentFile(std::span<const std::uint8_t> bytesToBeEncrypted);
    // Derives the content files' key now (it is derived once a process), so a worker can
    // take its milliseconds of PBKDF2 off the way to the first frame. False on failure;
    // the next use then tries again.
    static bool WarmContentKey() noexcept;

    // The general routines, with the library's salt or a given one.
    static std::vector<std::uint8_t> AES_Decrypt(std::span<const std::uint8_t> bytesToBeDecrypted,
                                                 std::span<const std::uint8_t> passwordBytes);
    static std::vector<std::uint8_t> AES_Decrypt(std::span<const std::uint8_t> bytesToBeDecrypted,
                                                 std::span<const std::uint8_t> passwordBytes,
                                                 std::span<const std::uint8_t, 8> salt);
    static std::vector<std::uint8_t> AES_Encrypt(std::span<const std::uint8_t> bytesToBeEncrypted,
                                                 std::span<const std::uint8_t> passwordBytes,
                                                 std::span<const std::uint8_t, 8> salt);

    // SHA-256 of the pass phrase's bytes (UTF-8 as given).
    static std::array<std::uint8_t, 32> PasswordFromPassphrase(std::string_view passphrase);
    static KeyMaterial DeriveKey(std::span<const std::uint8_t> passwordBytes, std::span<const std::uint8_t, 8> salt);

    static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> data, const KeyMaterial& material);
    static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> data, const KeyMaterial& material);
};

}  // namespace Korvalin::Content
