/*
 * Reads regular files whole into memory under a size limit, and refuses relative paths that
 * resolve outside a given folder. ReadInside checks the path's text first, then resolves the links
 * of both folder and target, compares the two, and passes the resolved target to Read. A FileBytes
 * carries the result: the bytes, or an error kind with a message.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {
FileBytes Fail(FileError error, const fs::path& path, const std::string& why) {
    FileBytes out;
    out.error = error;
    out.message = path.string() + ": " + why;
    return out;
}

// ENOTDIR means that a parent in the path is not a folder, so nothing can exist below it and the
// file counts as missing.
FileError FromErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return FileError::Missing;
        case EISDIR: return FileError::NotAFile;
        default: return FileError::Unreadable;
    }
}

// Closes the descriptor on each way out of Read. Copying is deleted because two owners would close
// the same number twice.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};
}  // namespace

FileBytes Files::Read(const fs::path& path, size_t maxBytes) {
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer;
    // fstat then turns it away with everything else that is not a regular file.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // Saved first, because building the message may change errno.
        const int err = errno;
        return Fail(FromErrno(err), path, std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        const int err = errno;
        return Fail(FileError::Unreadable, path, std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) return Fail(FileError::NotAFile, path, "not a regular file");
    if (st.st_size < 0 || static_cast<uintmax_t>(st.st_size) > maxBytes)
        return Fail(FileError::TooLarge, path,
                    std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed");
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

    FileBytes out;
    // The reported size is a first guess; files under /proc report 0 and are read through the
    // growth below.
    out.bytes.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    // The file may grow while it is read: one byte past the limit is enough to refuse it.
    for (;;) {
        // A full buffer does not prove the end of the file, so it grows until read returns 0. For
        // 5000 bytes under a limit of 8192, it becomes min(8193, max(10000, 9096)) = 8193.
        if (have == out.bytes.size()) {
            if (have > maxBytes)
                return Fail(FileError::TooLarge, path, "grew past the " + std::to_string(maxBytes) + " bytes allowed");
            out.bytes.resize(std::min(maxBytes + 1, std::max(have * 2, have + 4096)));
        }
        const ssize_t n = ::read(fd.get(), out.bytes.data() + have, out.bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            return Fail(FileError::Unreadable, path, std::strerror(err));
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    if (have > maxBytes)
        return Fail(FileError::TooLarge, path, "grew past the " + std::to_string(maxBytes) + " bytes allowed");
    // Cuts off the unread tail left by growth, or by a file that shrank after fstat.
    out.bytes.resize(have);
    return out;
}

// Judges the text alone, without touching the disk. Whole components are compared, so "a/../b" is
// refused although it would stay inside, while a file named "..a" passes. A NUL is refused because
// it would cut the path short in the C calls.
bool Files::IsSafeRelativePath(std::string_view relativePath) {
    if (relativePath.empty() || relativePath.find('\0') != std::string_view::npos) return false;
    const fs::path p(relativePath);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

FileBytes Files::ReadInside(const fs::path& folder, std::string_view relativePath, size_t maxBytes) {
    const fs::path joined = folder / fs::path(relativePath);
    if (!IsSafeRelativePath(relativePath))
        return Fail(FileError::OutsideFolder, fs::path(std::string(relativePath)), "leaves " + folder.string());
    // The text of the path stays inside; its links must too.
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return Fail(FileError::Missing, folder, ec.message());
    const fs::path target = fs::canonical(joined, ec);
    if (ec)
        return Fail(ec == std::errc::no_such_file_or_directory ? FileError::Missing : FileError::Unreadable, joined,
                    ec.message());
    // Going component by component keeps a root of /data/a from matching /data/ab/x, as a plain
    // text prefix would. The target is inside when the comparison uses up the whole root.
    if (std::mismatch(root.begin(), root.end(), target.begin(), target.end()).first != root.end())
        return Fail(FileError::OutsideFolder, joined, "leads out of " + folder.string());
    return Read(target, maxBytes);
}

}  // namespace engine
