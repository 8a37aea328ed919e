#pragma once

#include <string>

// The game's view of the key-value preferences: the accessors of the named keys and
// pass-through reads and writes for any key. A bool is stored as an int and reads true
// when above 0. The setters of Tutorial and UserData flush to storage at once; the others
// only store. Static; backed by engine::PlayerPrefs.
class GamePrefs {
public:
    static inline const std::string VersitonGame = "1.0";

    static std::string Version();
    static void SetVersion(const std::string& value);
    static bool FirstOpen();
    static void SetFirstOpen(bool value);
    static bool SoundEnabled();
    static void SetSoundEnabled(bool value);
    static bool MusicEnabled();
    static void SetMusicEnabled(bool value);
    static std::string Tutorial();
    static void SetTutorial(const std::string& json);
    static std::string UserData();
    static void SetUserData(const std::string& json);

    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static void SetBool(const std::string& key, bool value);

    // CheckVersion, then on a first open: the daily gift's reference time := now and
    // FirstOpen := false.
    static void Init();
    // Stores VersitonGame when no version is stored.
    static void CheckVersion();
    // Deletes every preference, then Init().
    static void Reset();
};
