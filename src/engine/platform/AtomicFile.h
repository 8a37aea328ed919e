#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

// Replaces a file so that a crash or power loss at any moment leaves either the old
// contents or the new ones, never a mix or an empty file: a temporary file beside it,
// fsync, rename over the target, fsync of the folder. Stateless; any thread.
class AtomicFile {
public:
    // False on failure, with a readable reason in `error` (the target is untouched).
    static bool Write(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                      std::string* error = nullptr);
    static bool Write(const std::filesystem::path& target, const std::string& text, std::string* error = nullptr);

    // Tests: after `bytes` more bytes, every write fails as on a full disk (ENOSPC); -1
    // turns that off. Process-wide.
    static void FailWritesAfterForTesting(int64_t bytes);
};

}  // namespace engine
