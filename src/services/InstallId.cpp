/*
 * Returns the stored install id, or makes and stores a new one when the stored text is missing or
 * malformed.
 */
#include "services/InstallId.h"

#include <cstdio>
#include <mutex>
#include <random>

#include "engine/storage/PlayerPrefs.h"
#include "engine/core/World.h"

namespace {
constexpr const char* kKey = "install_id";
}

std::string InstallId::NewUuid() {
    std::random_device device;
    std::mt19937_64 random{device() ^ (static_cast<uint64_t>(device()) << 32)};
    uint64_t hi = random();
    uint64_t lo = random();
    // Sets the version digit to 4, and below the top two bits of lo to binary 10. A leading digit
    // f in lo becomes b, so the fourth group starts with 8, 9, a or b.
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    // 36 characters plus the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return text;
}

// Accepts lowercase hex only, as NewUuid writes it; the version digit is not checked.
bool InstallId::IsValid(const std::string& id) {
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string InstallId::Get(bool* created) {
    struct Lock {
        std::mutex mutex;
    };
    // Held from read to write, so two threads on a first run cannot make different ids.
    std::lock_guard lock(engine::CurrentWorld().Get<Lock>().mutex);
    std::string id = engine::PlayerPrefs::GetString(kKey);
    if (!IsValid(id)) {
        id = NewUuid();
        engine::PlayerPrefs::SetString(kKey, id);
        // Never set to false here, so the caller must initialise it.
        if (created) *created = true;
    }
    return id;
}
