/*
 * Keeps the data and assets folders in state that belongs to the current world, guarded by one
 * mutex. The setters store a path and Reset clears both; DataDir and AssetsDir work out a default
 * when they find theirs empty and keep it from then on. ReadAsset resolves its path against
 * AssetsDir, while ReadFile takes a path as given.
 */
#include "engine/storage/AppPaths.h"

#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/System.h"
#include "engine/core/World.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
struct PathState {
    std::mutex mutex;
    fs::path dataDir;
    fs::path assetsDir;
    bool dataDirReady = false;
};
PathState& State() { return CurrentWorld().Get<PathState>(); }

fs::path DefaultDataDir() {
    if (const fs::path home = System::UserDataHome(); !home.empty()) return home / "strumline";
    std::error_code ec;
    // The error_code overload does not throw; on failure it yields an empty path, which leaves the
    // relative "strumline-data".
    return fs::current_path(ec) / "strumline-data";
}

fs::path DefaultAssetsDir() {
    std::error_code ec;
    fs::path dir = System::ExecutableDir();
    for (int up = 0; up <= 3 && !dir.empty(); ++up) {
        if (fs::is_directory(dir / "assets", ec)) return dir / "assets";
        // The root folder is its own parent, so climbing further would only repeat the same check.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return fs::current_path(ec) / "assets";
}
}  // namespace

void AppPaths::SetDataDir(const fs::path& dir) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.dataDir = dir;
    // The new folder may not exist yet, so the next DataDir call has to create it.
    s.dataDirReady = false;
}

void AppPaths::SetAssetsDir(const fs::path& dir) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.assetsDir = dir;
}

void AppPaths::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.dataDir.clear();
    s.assetsDir.clear();
    s.dataDirReady = false;
}

fs::path AppPaths::DataDir() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.dataDir.empty()) s.dataDir = DefaultDataDir();
    if (!s.dataDirReady) {
        std::error_code ec;
        fs::create_directories(s.dataDir, ec);
        if (ec) Log::Error("cannot create the data folder " + s.dataDir.string() + ": " + ec.message());
        // After a failure the flag stays false, so the next call tries again; the path is returned
        // either way.
        s.dataDirReady = !ec;
    }
    return s.dataDir;
}

fs::path AppPaths::AssetsDir() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.assetsDir.empty()) s.assetsDir = DefaultAssetsDir();
    return s.assetsDir;
}

std::optional<std::vector<uint8_t>> AppPaths::ReadFile(const fs::path& path, size_t maxBytes) {
    FileBytes read = Files::Read(path, maxBytes);
    if (!read) return std::nullopt;
    // A member is not moved implicitly on return, so without std::move the bytes would be copied.
    return std::move(read.bytes);
}

std::optional<std::vector<uint8_t>> AppPaths::ReadAsset(std::string_view relativePath, size_t maxBytes) {
    // AssetsDir has released the mutex by the time it returns, so the file is read without holding
    // it.
    FileBytes read = Files::ReadInside(AssetsDir(), relativePath, maxBytes);
    if (read) return std::move(read.bytes);
    if (read.error == FileError::OutsideFolder)
        Log::Warning("refused an asset path outside the assets folder: " + std::string(relativePath));
    else if (read.error != FileError::Missing)
        Log::Warning("cannot read the asset " + read.message);
    return std::nullopt;
}

}  // namespace engine
