#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Key-value preferences (string, int, float) kept as one JSON object in
// DataDir()/prefs.json. Static and app-wide; loaded on first use (or by Load()), changed
// in memory by the setters, written only by Save(), atomically. A file that does not
// parse is moved aside next to it (never deleted) and the game starts with empty
// preferences. Safe from any thread.
class PlayerPrefs {
public:
    // The game stores a few small records; a file larger than this is damaged and is moved
    // aside without being read.
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;

    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the preferences if anything changed since the last save. False if the write
    // failed (logged; the changes stay in memory for the next try).
    static bool Save();
    // (Re)reads the file in the current DataDir(), dropping unsaved changes.
    static void Load();
    // Forgets everything in memory without touching the file; the next use loads again (tests).
    static void Reset();
    static std::filesystem::path FilePath();
};

}  // namespace engine
