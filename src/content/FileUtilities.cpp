/*
 * Reads, writes, lists and deletes files. A path that comes with an absolute flag first goes
 * through Resolve, which puts the writable folder in front of a relative one, and only then is the
 * disk touched. Nothing is kept between calls. Saving a file and asking whether it exists both
 * create its parent folder, while loading, listing and deleting create nothing.
 */
#include "content/FileUtilities.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/AppPaths.h"
#include "engine/platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace Korvalin::Utils {

std::string FileUtilities::GetWritableFolder() { return engine::AppPaths::DataDir().string(); }

std::string FileUtilities::GetWritablePath(const std::string& relativeFilePath) {
    return GetWritableFolder() + "/" + relativeFilePath;
}

// The flag alone decides; the text of the path is not inspected. With the flag false,
// "BinFile/a.bin" becomes the writable folder followed by "/BinFile/a.bin".
std::string FileUtilities::Resolve(const std::string& filePath, bool isAbsolutePath) {
    return isAbsolutePath ? filePath : GetWritablePath(filePath);
}

void FileUtilities::CreateDirectory(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(GetWritablePath(folder), ec);
}

std::optional<std::vector<uint8_t>> FileUtilities::LoadFile(const std::string& filePath, bool isAbsolutePath) {
    if (filePath.empty()) return std::nullopt;
    const std::string path = Resolve(filePath, isAbsolutePath);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    return engine::AppPaths::ReadFile(path);
}

std::optional<std::vector<std::string>> FileUtilities::GetFiles(const std::string& directoryPath, bool isAbsolutePath) {
    if (directoryPath.empty()) return std::nullopt;
    const std::string path = Resolve(directoryPath, isAbsolutePath);
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return std::nullopt;
    std::vector<std::string> files;
    // Covers one level only, in whatever order the filesystem gives. An error in ec ends the loop
    // with the files gathered so far, and an empty folder yields an empty list, not nullopt.
    for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().string());
    return files;
}

bool FileUtilities::IsFileExist(const std::string& filePath, bool isAbsolutePath) {
    if (filePath.empty()) return false;
    const fs::path path = Resolve(filePath, isAbsolutePath);
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> FileUtilities::SaveFile(const std::vector<uint8_t>& bytes, const std::string& filePath,
                                                   bool isAbsolutePath, bool) {
    if (filePath.empty()) return std::nullopt;
    const fs::path path = Resolve(filePath, isAbsolutePath);
    std::error_code ec;
    // ec is not checked here: a folder that could not be made shows up as a failed write below,
    // which is logged.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::string why;
    if (!engine::AtomicFile::Write(path, bytes, &why)) {
        engine::Log::Warning("cannot save " + path.string() + ": " + why);
        return std::nullopt;
    }
    return path.string();
}

bool FileUtilities::DeleteFile(const std::string& filePath, bool isAbsolutePath) {
    if (filePath.empty()) return false;
    std::error_code ec;
    // False both when there was nothing to delete and when the removal failed. An empty directory
    // is removed as well.
    return fs::remove(Resolve(filePath, isAbsolutePath), ec);
}

}  // namespace Korvalin::Utils
