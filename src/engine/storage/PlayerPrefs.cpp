#include "engine/storage/PlayerPrefs.h"

#include <algorithm>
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
#include "engine/storage/AtomicFile.h"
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
void MoveAside(const fs::path& file, const std::string& why) {
    fs::path aside = file;
    aside += ".corrupt-" + Timestamp();
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error("preferences file " + file.string() + " is damaged (" + why +
                   ") and could not be moved aside: " + ec.message() + "; starting with empty preferences");
        return;
    }
    Log::Warning("preferences file " + file.string() + " is damaged (" + why + "); moved it to " + aside.string() +
                 " and started with empty preferences");
}

// The game stores flat values; a file nested deeper than this was not written by it. Saving
// such a file would be harmful too: its indented text grows with the square of the depth.
// The outer object counts as the first level.
constexpr int kMaxDepth = 64;

void LoadLocked(PrefsState& s) {
    s.values = json::object();
    s.dirty = false;
    s.loaded = true;
    s.loadedFrom = PlayerPrefs::FilePath();
    std::error_code ec;
    // A save cut short by a crash leaves its temporary file; the real file is intact.
    const std::string tempPrefix = s.loadedFrom.filename().string() + ".tmp";
    for (const auto& entry : fs::directory_iterator(s.loadedFrom.parent_path(), ec)) {
        if (entry.path().filename().string().starts_with(tempPrefix)) fs::remove(entry.path(), ec);
    }
    FileBytes read = Files::Read(s.loadedFrom, PlayerPrefs::kMaxFileBytes);
    if (read.error == FileError::Missing) return;
    if (read.error == FileError::TooLarge) {
        MoveAside(s.loadedFrom, "larger than " + std::to_string(PlayerPrefs::kMaxFileBytes) + " bytes");
        return;
    }
    if (!read) {
        Log::Error("cannot read the preferences file " + read.message + "; starting with empty preferences");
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
    if (parsed.is_discarded()) {
        MoveAside(s.loadedFrom, "not valid JSON");
        return;
    }
    if (!parsed.is_object()) {
        MoveAside(s.loadedFrom, "not a JSON object");
        return;
    }
    if (deepest > kMaxDepth) {
        MoveAside(s.loadedFrom, "nested too deeply");
        return;
    }
    s.values = std::move(parsed);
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
}

}  // namespace engine
