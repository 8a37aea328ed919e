#pragma once

#include <filesystem>
#include <string>

namespace engine {

// An advisory lock on a whole folder, held until Release or destruction. It locks the folder
// itself, so no lock file is left behind, and a copy that crashed lets go by itself.
class FolderLock {
public:
    enum class Result { Held, TakenByAnother, Unavailable };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { Release(); }

    // Takes the lock on `dir` without waiting. Unavailable (a file system without locks, a
    // folder that cannot be opened) gives the reason in `why`.
    Result Acquire(const std::filesystem::path& dir, std::string* why);
    void Release();
    bool Holds(const std::filesystem::path& dir) const { return m_fd >= 0 && m_dir == dir; }

private:
    int m_fd = -1;
    std::filesystem::path m_dir;
};

}  // namespace engine
