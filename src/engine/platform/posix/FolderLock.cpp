/*
 * Holds an exclusive flock on one folder at a time: Acquire returns at once if it already holds
 * that folder, else it drops the old lock and tries the new one without waiting.
 */
#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& dir, std::string* why) {
    if (Holds(dir)) return Result::Held;
    // The old lock goes first, so a failed attempt leaves nothing held.
    Release();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = std::string("it cannot be opened: ") + std::strerror(errno);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::TakenByAnother;
        if (why) *why = std::strerror(err);
        return Result::Unavailable;
    }
    m_fd = fd;
    m_dir = dir;
    return Result::Held;
}

void FolderLock::Release() {
    // Closing the descriptor gives up the flock.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_dir.clear();
}

}  // namespace engine
