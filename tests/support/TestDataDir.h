#pragma once

#include <filesystem>
#include <system_error>

// Where tests keep their folders: in memory (/dev/shm) where the machine has one, else the
// system temp dir. Saves still go through the same write, fsync and rename; only the
// fsyncs stop costing a disk flush.
inline std::filesystem::path TestTempBase() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}
