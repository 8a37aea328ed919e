#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Why a read gave no bytes.
enum class FileError {
    None,
    Missing,        // nothing at that path
    NotAFile,       // a directory, FIFO, socket or device
    TooLarge,       // over the reader's limit
    Unreadable,     // permission, I/O error
    OutsideFolder,  // the path (or a link on it) leaves the folder it must stay in
};

struct FileBytes {
    std::vector<uint8_t> bytes;
    FileError error = FileError::None;
    std::string message;  // for the log: the path and what went wrong
    explicit operator bool() const { return error == FileError::None; }
};

// The one way the game reads a whole file, for the assets folder and the writable folder
// alike. Only regular files are read (a directory or a FIFO at the path must not abort or
// hang the game), never more than `maxBytes` (a huge file is refused before it is read).
// Static and stateless; safe from any thread. The desktop backend is POSIX; a phone backend
// reads assets from inside its package.
class Files {
public:
    // Enough for any song, picture or chart the game ships.
    static constexpr size_t kDefaultMaxBytes = size_t{64} << 20;

    static FileBytes Read(const std::filesystem::path& path, size_t maxBytes = kDefaultMaxBytes);
    // A file under `folder` by a path relative to it. Refuses absolute paths, "..", and
    // paths whose links lead out of the folder.
    static FileBytes ReadInside(const std::filesystem::path& folder, std::string_view relativePath,
                                size_t maxBytes = kDefaultMaxBytes);
    // True for a path that stays inside the folder it is joined to, by its text alone.
    static bool IsSafeRelativePath(std::string_view relativePath);
};

}  // namespace engine
