/*
 * Creates a randomly named folder under the system's temporary one and deletes it on destruction;
 * failure leaves the path empty and the reason in m_error.
 */
#include "app/ScratchDataDir.h"

#include <random>
#include <system_error>

ScratchDataDir::ScratchDataDir(const std::string& tag) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        m_error = "no temporary folder: " + ec.message();
        return;
    }
    // A name no other run holds: create_directory fails on one that exists, so try another.
    std::random_device seed;
    std::mt19937_64 rng((static_cast<uint64_t>(seed()) << 32) ^ seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path dir = base / (tag + "-" + std::to_string(rng() % 1'000'000'000'000ull));
        if (fs::create_directory(dir, ec)) {
            fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
            m_path = dir;
            return;
        }
        // A folder already there leaves ec clear and a file there gives file_exists, so both try
        // another number; other errors end the tries.
        if (ec && ec != std::errc::file_exists) break;
    }
    m_error = "cannot make a folder in " + base.string() + (ec ? ": " + ec.message() : std::string());
}

ScratchDataDir::~ScratchDataDir() {
    if (m_path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}
