/*
 * Replaces a file in one step: the bytes go to a temporary file beside the target, are synced and
 * closed, and a rename then puts them in place. Readers therefore find the old content or the new,
 * not a mixture. When a step up to the rename fails, the target stays as it was. A process-wide
 * byte budget lets tests make the writes break off.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {
// Bytes still allowed before WriteSome reports a full disk, counted down across writes; negative
// means no limit.
std::atomic<int64_t> s_writeBudget{-1};

ssize_t WriteSome(int fd, const uint8_t* data, size_t size) {
    int64_t budget = s_writeBudget.load();
    if (budget >= 0) {
        if (budget == 0) {
            errno = ENOSPC;
            return -1;
        }
        // With 10 bytes of budget and 25 asked for, 10 are written; the next call finds 0 and
        // fails with ENOSPC.
        size = std::min<size_t>(size, static_cast<size_t>(budget));
    }
    const ssize_t n = ::write(fd, data, size);
    if (n > 0 && budget >= 0) s_writeBudget -= n;
    return n;
}

// Reads errno, so call it before close or unlink can overwrite the cause.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}
}  // namespace

bool AtomicFile::Write(const std::filesystem::path& target, std::span<const uint8_t> bytes, std::string* error) {
    // One writer per target at a time is the caller's contract; the pid keeps two
    // processes sharing a folder from tearing each other's temporary file.
    std::filesystem::path temp = target;
    temp += ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + temp.string());
    size_t done = 0;
    // write may take fewer bytes than offered, so each pass resumes at done. Empty input skips the
    // loop and gives an empty file.
    while (done < bytes.size()) {
        const ssize_t n = WriteSome(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(error, "cannot write " + temp.string());
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Must come before the rename, or a crash could leave the target's name on content that never
    // reached the disk.
    if (::fsync(fd) != 0) {
        Fail(error, "cannot sync " + temp.string());
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        Fail(error, "cannot close " + temp.string());
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        Fail(error, "cannot rename " + temp.string() + " to " + target.string());
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is only durable once the folder entry is on disk.
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void AtomicFile::FailWritesAfterForTesting(int64_t bytes) { s_writeBudget = bytes; }

bool AtomicFile::Write(const std::filesystem::path& target, const std::string& text, std::string* error) {
    return Write(target, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

}  // namespace engine
