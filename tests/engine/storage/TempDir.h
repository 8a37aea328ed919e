#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/TestDataDir.h"

// A fresh folder under the tests' temp base (in memory where there is one), removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (TestTempBase() / "strumline-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
