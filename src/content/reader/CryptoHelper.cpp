/*
 * Converts song content between its stored ciphertext and plain bytes with OpenSSL. The content
 * file calls share one key, derived from GlobalKey on first use and kept for the process, while
 * the AES_ calls derive a key from their arguments each time. Both routes go through Decrypt or
 * Encrypt into Run, which drives the cipher in either direction. Data that will not decrypt raises
 * DecryptionError; failures to set up the cipher or derive a key raise other exceptions.
 */
#include "content/reader/CryptoHelper.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "content/reader/DecryptionError.h"
#include "content/reader/GlobalKey.h"

namespace Korvalin::Content {

namespace {

// The AES block size in bytes, which is also the most that padding can add.
constexpr std::size_t kBlock = 16;

// Lets unique_ptr free the context on every way out of Run, including its throws.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Fetched once: an implicit fetch on every call costs more than decrypting a small song.
const EVP_CIPHER* Aes256Cbc() {
    // Initialised once even when several threads arrive together, and kept for the life of the
    // process, so nothing frees it.
    static const EVP_CIPHER* cipher = [] {
        EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
        return fetched ? static_cast<const EVP_CIPHER*>(fetched) : EVP_aes_256_cbc();
    }();
    return cipher;
}

// The library's secrets never change in a run, so their 2000-round derivation happens once.
const CryptoHelper::KeyMaterial& ContentKey() {
    // If the derivation throws, the static stays uninitialised and the next call runs it again;
    // this is what lets a failed WarmContentKey be retried. Threads that arrive during the first
    // derivation wait for it.
    static const CryptoHelper::KeyMaterial material = [] {
        const auto password = CryptoHelper::PasswordFromPassphrase(GlobalKey::GetMidiKey());
        const auto salt = GlobalKey::GetSalt();
        return CryptoHelper::DeriveKey(password, salt);
    }();
    return material;
}

// Padding makes even an empty plain text one whole block, so valid ciphertext is never empty.
// Empty data needs its own test because 0 % 16 is 0; a length of 40 is refused, 48 passes.
void CheckLength(std::span<const std::uint8_t> data) {
    if (data.empty()) throw DecryptionError("no data");
    if (data.size() % kBlock != 0) {
        throw DecryptionError("length " + std::to_string(data.size()) + " is not a multiple of 16 bytes");
    }
}

std::vector<std::uint8_t> Run(std::span<const std::uint8_t> data, const CryptoHelper::KeyMaterial& material,
                              bool encrypt) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) throw std::bad_alloc();
    if (EVP_CipherInit_ex(context.get(), Aes256Cbc(), nullptr, material.key.data(), material.iv.data(),
                          encrypt ? 1 : 0) != 1) {
        throw std::runtime_error("cannot set up AES-256-CBC");
    }
    // One spare block, because padding always adds 1 to 16 bytes: 32 plain bytes encrypt to 48.
    std::vector<std::uint8_t> out(data.size() + kBlock);
    int written = 0;
    // EVP takes int lengths; content files are far below that, and larger input is refused.
    if (data.size() > static_cast<std::size_t>(INT32_MAX - 2 * kBlock)) {
        throw std::length_error("content larger than 2 GB");
    }
    // When decrypting, the last block is held back here, since its padding can be checked only
    // once the input is known to have ended.
    if (EVP_CipherUpdate(context.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1) {
        if (!encrypt) throw DecryptionError("the data cannot be decrypted");
        throw std::runtime_error("AES-256-CBC encryption failed");
    }
    int finalWritten = 0;
    // Appends after the bytes already written: the padded last block when encrypting, the last
    // block without its padding when decrypting. A wrong key usually shows up here, but padding
    // can match by chance, so success alone does not prove that the plain bytes are right.
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &finalWritten) != 1) {
        if (!encrypt) throw DecryptionError("bad padding (a damaged file, or other secrets)");
        throw std::runtime_error("AES-256-CBC encryption failed");
    }
    // Cuts the buffer to what was produced: 48 stored bytes holding 40 plain ones go from 64 to
    // 40.
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

}  // namespace

std::array<std::uint8_t, 32> CryptoHelper::PasswordFromPassphrase(std::string_view passphrase) {
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(passphrase.data(), passphrase.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 failed");
    }
    return digest;
}

CryptoHelper::KeyMaterial CryptoHelper::DeriveKey(std::span<const std::uint8_t> passwordBytes,
                                                  std::span<const std::uint8_t, 8> salt) {
    // One PBKDF2 run yields both parts: bytes 0 to 31 become the key, 32 to 47 the IV. Changing
    // the split, the hash or the iteration count would make files already stored unreadable.
    std::array<std::uint8_t, 48> derived{};
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(passwordBytes.data()), static_cast<int>(passwordBytes.size()),
                          salt.data(), static_cast<int>(salt.size()), kIterations, EVP_sha1(),
                          static_cast<int>(derived.size()), derived.data()) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    KeyMaterial material;
    std::copy(derived.begin(), derived.begin() + 32, material.key.begin());
    std::copy(derived.begin() + 32, derived.end(), material.iv.begin());
    return material;
}

std::vector<std::uint8_t> CryptoHelper::Decrypt(std::span<const std::uint8_t> data, const KeyMaterial& material) {
    CheckLength(data);
    return Run(data, material, false);
}

// No length check is needed, as padding fills any input up to a whole block.
std::vector<std::uint8_t> CryptoHelper::Encrypt(std::span<const std::uint8_t> data, const KeyMaterial& material) {
    return Run(data, material, true);
}

std::vector<std::uint8_t> CryptoHelper::DeCryptContentFile(std::span<const std::uint8_t> bytesToBeDecrypted) {
    return Decrypt(bytesToBeDecrypted, ContentKey());
}

// Swallows any exception, since warming is optional; a lasting failure surfaces at the first real
// encryption or decryption.
bool CryptoHelper::WarmContentKey() noexcept {
    try {
        ContentKey();
        return true;
    } catch (...) {
        return false;
    }
}

std::vector<std::uint8_t> CryptoHelper::EnCryptContentFile(std::span<const std::uint8_t> bytesToBeEncrypted) {
    return Encrypt(bytesToBeEncrypted, ContentKey());
}

std::vector<std::uint8_t> CryptoHelper::AES_Decrypt(std::span<const std::uint8_t> bytesToBeDecrypted,
                                                    std::span<const std::uint8_t> passwordBytes) {
    const auto salt = GlobalKey::GetSalt();
    return AES_Decrypt(bytesToBeDecrypted, passwordBytes, salt);
}

std::vector<std::uint8_t> CryptoHelper::AES_Decrypt(std::span<const std::uint8_t> bytesToBeDecrypted,
                                                    std::span<const std::uint8_t> passwordBytes,
                                                    std::span<const std::uint8_t, 8> salt) {
    // Refuse bad lengths before spending the key derivation on them.
    CheckLength(bytesToBeDecrypted);
    // The key is derived anew on each call, so repeated use of one password is cheaper through
    // DeriveKey once and then Decrypt.
    return Decrypt(bytesToBeDecrypted, DeriveKey(passwordBytes, salt));
}

std::vector<std::uint8_t> CryptoHelper::AES_Encrypt(std::span<const std::uint8_t> bytesToBeEncrypted,
                                                    std::span<const std::uint8_t> passwordBytes,
                                                    std::span<const std::uint8_t, 8> salt) {
    return Encrypt(bytesToBeEncrypted, DeriveKey(passwordBytes, salt));
}

}  // namespace Korvalin::Content
