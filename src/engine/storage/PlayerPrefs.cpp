#include "engine/storage/PlayerPrefs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/storage/AppPaths.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FolderLock.h"
#include "engine/core/World.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
struct PrefsState {
    std::recursive_mutex mutex;
    json values = json::object();
    fs::path loadedFrom;
    bool loaded = false;
    bool dirty = false;
    // Why this run must not write the file; empty when it may.
    std::string readOnly;
    bool refusalLogged = false;
    // The data folder held against other copies of the game (flock on the folder itself, so
    // no lock file is left behind and a crashed copy lets go by itself).
    // A world that ends lets go of its folder: a lock left open would shut out the next.
    FolderLock lock;
};
PrefsState& State() { return CurrentWorld().Get<PrefsState>(); }

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Keeps a damaged file for whoever wants to look at it, under a name no later save reuses.
bool MoveAside(const fs::path& file, const std::string& why) {
    fs::path aside = file;
    aside += ".corrupt-" + Timestamp();
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error("preferences file " + file.string() + " is damaged (" + why + ") and could not be moved aside: " +
                   ec.message() + "; it is left as it is and this run plays without saving");
        return false;
    }
    Log::Warning("preferences file " + file.string() + " is damaged (" + why + "); moved it to " + aside.string() +
                 " and started with empty preferences");
    return true;
}

// Another copy of the game holding the folder makes this run read-only: that copy's saves,
// and its save in progress, are not ours. A folder that cannot be locked at all (a file
// system without locks) is used as before, without the guard.
FolderLock::Result LockFolder(PrefsState& s, const fs::path& dir) {
    std::string why;
    const FolderLock::Result result = s.lock.Acquire(dir, &why);
    if (result == FolderLock::Result::TakenByAnother)
        s.readOnly = "another copy of the game is using the data folder " + dir.string();
    else if (result == FolderLock::Result::Unavailable)
        Log::Warning("the data folder " + dir.string() + " cannot be locked (" + why +
                     "); another copy of the game on it would not be noticed");
    return result;
}

// Saving a file nested beyond PlayerPrefs::kMaxDepth would be harmful too: its indented text
// grows with the square of the depth.
constexpr int kMaxDepth = PlayerPrefs::kMaxDepth;

void LoadLocked(PrefsState& s) {
    s.values = json::object();
    s.dirty = false;
    s.loaded = true;
    s.readOnly.clear();
    s.refusalLogged = false;
    s.loadedFrom = PlayerPrefs::FilePath();
    std::error_code ec;
    const FolderLock::Result folder = LockFolder(s, s.loadedFrom.parent_path());
    if (folder == FolderLock::Result::Held) {
        // A save cut short by a crash leaves its temporary file; the real file is intact. Only
        // the folder's holder may clear them: another copy's may be a save in progress.
        const std::string tempPrefix = s.loadedFrom.filename().string() + ".tmp";
        for (const auto& entry : fs::directory_iterator(s.loadedFrom.parent_path(), ec)) {
            if (entry.path().filename().string().starts_with(tempPrefix)) fs::remove(entry.path(), ec);
        }
    } else if (folder == FolderLock::Result::TakenByAnother) {
        Log::Error(s.readOnly + ": this run plays without saving and leaves the saved progress as it is");
    }
    FileBytes read = Files::Read(s.loadedFrom, PlayerPrefs::kMaxFileBytes);
    if (read.error == FileError::Missing) return;
    if (read.error == FileError::TooLarge) {
        if (s.readOnly.empty() &&
            !MoveAside(s.loadedFrom, "larger than " + std::to_string(PlayerPrefs::kMaxFileBytes) + " bytes"))
            s.readOnly = "the damaged preferences file " + s.loadedFrom.string() + " cannot be moved aside";
        return;
    }
    if (!read) {
        // Whatever is in there may be the player's whole progress: never write over it.
        if (s.readOnly.empty()) s.readOnly = "the preferences file " + s.loadedFrom.string() + " cannot be read";
        Log::Error("cannot read the preferences file " + read.message +
                   "; it is left as it is and this run plays without saving");
        return;
    }
    const std::vector<uint8_t>* bytes = &read.bytes;
    int deepest = 0;
    json parsed = json::parse(
        bytes->begin(), bytes->end(),
        [&deepest](int depth, json::parse_event_t event, json&) {
            if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start)
                deepest = std::max(deepest, depth + 1);
            return true;
        },
        false);
    const char* damage = parsed.is_discarded() ? "not valid JSON"
                         : !parsed.is_object() ? "not a JSON object"
                         : deepest > kMaxDepth ? "nested too deeply"
                                               : nullptr;
    if (!damage) {
        s.values = std::move(parsed);
        return;
    }
    // Another copy holding the folder deals with its own file.
    if (!s.readOnly.empty()) return;
    // A damaged file that stays in place must not be saved over either.
    if (!MoveAside(s.loadedFrom, damage))
        s.readOnly = "the damaged preferences file " + s.loadedFrom.string() + " cannot be moved aside";
}

PrefsState& Loaded() {
    auto& s = State();
    if (!s.loaded) LoadLocked(s);
    return s;
}
}  // namespace

fs::path PlayerPrefs::FilePath() { return AppPaths::DataDir() / "prefs.json"; }

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(State().mutex);
    auto& s = Loaded();
    s.values[key] = value;
    s.dirty = true;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(State().mutex);
    auto& s = Loaded();
    auto it = s.values.find(key);
    return it != s.values.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    std::lock_guard lock(State().mutex);
    auto& s = Loaded();
    s.values[key] = value;
    s.dirty = true;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(State().mutex);
    auto& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end() || !it->is_number_integer()) return defaultValue;
    // A hand-edited file may hold a number beyond int; treat it as absent, not as garbage.
    const auto wide = it->get<int64_t>();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(wide);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(State().mutex);
    auto& s = Loaded();
    // JSON has no NaN or infinity; storing one would write null and lose the key's type.
    if (!std::isfinite(value)) {
        Log::Warning("PlayerPrefs.SetFloat ignored a non-finite value for " + key);
        return;
    }
    s.values[key] = static_cast<double>(value);
    s.dirty = true;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    std::lock_guard lock(State().mutex);
    auto& s = Loaded();
    auto it = s.values.find(key);
    return it != s.values.end() && it->is_number_float() ? static_cast<float>(it->get<double>()) : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    std::lock_guard lock(State().mutex);
    return Loaded().values.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(State().mutex);
    auto& s = Loaded();
    if (s.values.erase(key) > 0) s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(State().mutex);
    auto& s = Loaded();
    s.values = json::object();
    s.dirty = true;
}

bool PlayerPrefs::Save() {
    std::lock_guard lock(State().mutex);
    auto& s = Loaded();
    if (!s.dirty) return true;
    if (!s.readOnly.empty()) {
        if (!s.refusalLogged) Log::Error("cannot save the preferences: " + s.readOnly);
        s.refusalLogged = true;
        return false;
    }
    std::string error;
    if (!AtomicFile::Write(s.loadedFrom, s.values.dump(1, '\t', false, json::error_handler_t::replace), &error)) {
        Log::Error("cannot save the preferences: " + error);
        return false;
    }
    s.dirty = false;
    return true;
}

void PlayerPrefs::Load() {
    std::lock_guard lock(State().mutex);
    LoadLocked(State());
}

void PlayerPrefs::Reset() {
    std::lock_guard lock(State().mutex);
    auto& s = State();
    s.values = json::object();
    s.loaded = false;
    s.dirty = false;
    s.loadedFrom.clear();
    s.readOnly.clear();
    s.lock.Release();
}

std::string PlayerPrefs::ReadOnlyReason() {
    std::lock_guard lock(State().mutex);
    return Loaded().readOnly;
}

std::optional<std::string> PlayerPrefs::GetJson(const std::string& key) {
    std::lock_guard lock(State().mutex);
    auto& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    return it->dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace engine
