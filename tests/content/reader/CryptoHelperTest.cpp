/*
 * Tests the encryption of stored content from three sides: data survives a round trip, damaged or
 * foreign data is refused with a DecryptionError, and each step gives the same bytes as openssl.
 * The steps form a chain: a passphrase is hashed into a password, password and salt are stretched
 * into key and IV, and those drive AES in CBC mode.
 */
#include "content/reader/CryptoHelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/reader/DecryptionError.h"
#include "content/reader/GlobalKey.h"
#include "support/TestDataDir.h"

namespace {

using Korvalin::Content::CryptoHelper;
using Korvalin::Content::DecryptionError;
using Korvalin::Content::GlobalKey;
using Bytes = std::vector<std::uint8_t>;

// A repeatable pattern: 11, 48, 85 and so on, modulo 256. As 37 is odd, it takes 256 bytes to
// repeat, so neighbouring blocks differ.
Bytes SomeBytes(std::size_t size) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return data;
}

TEST(CryptoHelper, BuildSecretsHaveTheirShape) {
    const std::string passphrase = GlobalKey::GetMidiKey();
    EXPECT_EQ(passphrase.size(), 22u);
    for (char c : passphrase) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(c);
    EXPECT_EQ(GlobalKey::GetSalt().size(), 8u);
}

TEST(CryptoHelper, RoundTripsWholeBlocksAndPadding) {
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 4096u}) {
        SCOPED_TRACE(size);
        const Bytes plain = SomeBytes(size);
        const Bytes stored = CryptoHelper::EnCryptContentFile(plain);
        // Padding adds 1 to 16 bytes, even to whole blocks: 0 and 15 bytes become 16, while 16 and
        // 17 become 32.
        EXPECT_EQ(stored.size(), (size / 16 + 1) * 16);
        EXPECT_EQ(CryptoHelper::DeCryptContentFile(stored), plain);
        // The general routine with the library's password gives the same.
        const auto password = CryptoHelper::PasswordFromPassphrase(GlobalKey::GetMidiKey());
        EXPECT_EQ(CryptoHelper::AES_Decrypt(stored, password), plain);
    }
}

TEST(CryptoHelper, RefusesDamagedOrForeignData) {
    const Bytes stored = CryptoHelper::EnCryptContentFile(SomeBytes(100));
    // Checks both texts of the exception: detail() holds the specific reason, and what() starts
    // with the prefix that the command line tool's error lines show too.
    auto expectError = [](const Bytes& data, const std::string& detailPart) {
        try {
            CryptoHelper::DeCryptContentFile(data);
            ADD_FAILURE() << "decrypted";
        } catch (const DecryptionError& e) {
            EXPECT_NE(e.detail().find(detailPart), std::string::npos) << e.detail();
            EXPECT_EQ(std::string(e.what()).rfind("decryption error: ", 0), 0u);
        }
    };
    // 100 bytes are stored as 112, so this passes 111.
    expectError(Bytes(stored.begin(), stored.end() - 1), "multiple of 16");
    expectError({}, "no data");
    EXPECT_THROW(CryptoHelper::DeCryptContentFile(std::span<const std::uint8_t>()), DecryptionError);

    // Other secrets, or a damaged last block, fail the padding check (a 1-in-256 chance
    // of valid padding per key, so try a few other pass phrases and require most to fail).
    int refused = 0;
    for (int i = 0; i < 8; ++i) {
        const auto other = CryptoHelper::PasswordFromPassphrase("another pass phrase " + std::to_string(i));
        try {
            CryptoHelper::AES_Decrypt(stored, other);
        } catch (const DecryptionError&) {
            ++refused;
        }
    }
    EXPECT_GE(refused, 7);
    Bytes damaged = stored;
    // A change in the last encrypted block scrambles that whole block when decrypted, including
    // the 12 padding bytes that follow the 100 bytes of data.
    damaged.back() ^= 0x5A;
    expectError(damaged, "padding");
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    char digits[3];
    for (auto b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

// Returns what the command printed. A non-zero exit gives "(failed)" instead, which can't match
// any expected digest, key or empty output.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        if (pclose(pipe) != 0) return "(failed)";
    }
    return out;
}

// SHA-256, PBKDF2 and AES-256-CBC each checked against the openssl command line.
TEST(CryptoHelper, MatchesTheOpensslCommandLine) {
    if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl binary";
    const auto dir = TestTempBase() / ("content_crypto_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const Bytes plain = SomeBytes(1000);
    { std::ofstream(dir / "plain", std::ios::binary).write(reinterpret_cast<const char*>(plain.data()), plain.size()); }
    const std::string passphrase = "Independent check key";
    const std::array<std::uint8_t, 8> salt{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

    const auto password = CryptoHelper::PasswordFromPassphrase(passphrase);
    // printf adds no newline, so just the passphrase is hashed. The newline in the comparison
    // comes from cut.
    const std::string digest = RunCommand("printf '%s' '" + passphrase + "' | openssl dgst -sha256 -r | cut -d' ' -f1");
    EXPECT_EQ(digest, Hex(password) + "\n");

    // The 48 bytes are a 32-byte key followed by a 16-byte IV. The PBKDF2 password is the raw
    // SHA-256 digest, not the passphrase, which is why it is passed as hex.
    std::string derived = RunCommand("openssl kdf -keylen 48 -kdfopt digest:SHA1 -kdfopt hexpass:" + Hex(password) +
                                     " -kdfopt hexsalt:" + Hex(salt) + " -kdfopt iter:1000 PBKDF2");
    // openssl prints upper-case hex with colons, so it is brought into the form Hex produces.
    std::erase(derived, ':');
    std::erase(derived, '\n');
    for (char& c : derived) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto material = CryptoHelper::DeriveKey(password, salt);
    EXPECT_EQ(derived, Hex(material.key) + Hex(material.iv));

    const std::string encrypted = (dir / "encrypted").string();
    // Passing key and IV directly keeps openssl from deriving its own, so this compares the cipher
    // and its padding alone.
    ASSERT_EQ(RunCommand("openssl enc -aes-256-cbc -K " + Hex(material.key) + " -iv " + Hex(material.iv) + " -in " +
                         (dir / "plain").string() + " -out " + encrypted),
              "");
    std::ifstream in(encrypted, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const Bytes theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(CryptoHelper::AES_Encrypt(plain, password, salt), theirs);
    EXPECT_EQ(CryptoHelper::AES_Decrypt(theirs, password, salt), plain);
    std::filesystem::remove_all(dir);
}

}  // namespace
