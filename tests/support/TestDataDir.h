#pragma once

#include <filesystem>
#include <system_error>
#include <vector>

// Where tests keep their folders: in memory (/dev/shm) where the machine has one, else the
// system temp dir. Saves still go through the same write, fsync and rename; only the
// fsyncs stop costing a disk flush.
inline std::filesystem::path TestTempBase() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// Folders a test could not remove in its TearDown: the test's world still runs workers (a
// log writer, a download, an ad cache) that may write into them until the world is gone.
// The test main removes them again after the world.
inline std::vector<std::filesystem::path>& FoldersLeftForAfterTheWorld() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

// Removes a test's folder without failing the test; what cannot go yet goes after the world.
inline void RemoveTestFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (ec) FoldersLeftForAfterTheWorld().push_back(dir);
}
