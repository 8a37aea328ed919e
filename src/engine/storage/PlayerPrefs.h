#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Key-value preferences (string, int, float) kept as one JSON object in
// DataDir()/prefs.json. Static and app-wide; loaded on first use (or by Load()), changed
// in memory by the setters, written only by Save(), atomically. A file that does not
// parse is moved aside next to it (never deleted) and the game starts with empty
// preferences. The file is never written over when it could not be read, when a damaged
// one could not be moved aside, or when another copy of the game holds the data folder
// (each loading copy locks it): that run plays on in memory and Save() fails.
// Safe from any thread.
class PlayerPrefs {
public:
    // The game stores a few small records; a file larger than this is damaged and is moved
    // aside without being read.
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;

    // The game stores flat values; a file nested deeper than this (the outer object counting
    // as the first level) was not written by it and is treated as damaged.
    static constexpr int kMaxDepth = 64;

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
    // Why Save() will not write this run (logged at load), or empty when it will.
    static std::string ReadOnlyReason();
    // The stored value of `key` as JSON text, whatever its type; nothing when absent.
    static std::optional<std::string> GetJson(const std::string& key);
    // (Re)reads the file in the current DataDir(), dropping unsaved changes.
    static void Load();
    // Forgets everything in memory without touching the file and lets go of the data
    // folder; the next use loads again (tests).
    static void Reset();
    static std::filesystem::path FilePath();
};

}  // namespace engine
