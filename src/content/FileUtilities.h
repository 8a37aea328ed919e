#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Korvalin::Utils {

// File operations on the app's private writable folder (or on absolute paths). A path
// given with isAbsolutePath false is taken relative to that folder. Absent or empty paths
// and missing files give nothing or false; nothing here throws. Static; main thread.
class FileUtilities {
public:
    static std::string GetWritableFolder();
    static std::string GetWritablePath(const std::string& relativeFilePath);
    static void CreateDirectory(const std::string& folder);
    static std::optional<std::vector<uint8_t>> LoadFile(const std::string& filePath, bool isAbsolutePath = false);
    static std::optional<std::vector<std::string>> GetFiles(const std::string& directoryPath,
                                                            bool isAbsolutePath = false);
    // Creates the file's folder when it is missing, then says whether the file exists.
    static bool IsFileExist(const std::string& filePath, bool isAbsolutePath = false);
    // Writes through a temporary file that is flushed and renamed over the target only
    // when complete, so a failed or interrupted write leaves no partial file behind.
    // The full path on success; nothing when the path is empty or the write failed.
    static std::optional<std::string> SaveFile(const std::vector<uint8_t>& bytes, const std::string& filePath,
                                               bool isAbsolutePath = false, bool isSaveResource = false);
    static bool DeleteFile(const std::string& filePath, bool isAbsolutePath = false);

private:
    static std::string Resolve(const std::string& filePath, bool isAbsolutePath);
};

}  // namespace Korvalin::Utils
