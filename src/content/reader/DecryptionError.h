#pragma once

#include <stdexcept>
#include <string>

namespace Korvalin::Content {

// Raised when stored content cannot be decrypted: absent or empty data, a length that is not
// a whole number of blocks, or padding that does not check out (damage, or other secrets).
// what() is "decryption error: " followed by the detail.
class DecryptionError : public std::runtime_error {
public:
    explicit DecryptionError(const std::string& detail)
        : std::runtime_error("decryption error: " + detail), m_detail(detail) {}

    const std::string& detail() const { return m_detail; }

private:
    std::string m_detail;
};

}  // namespace Korvalin::Content
