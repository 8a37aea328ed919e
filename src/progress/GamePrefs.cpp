/*
 * Reads and writes preferences through PlayerPrefs, where the default given with a read decides
 * what a new player gets: first open, sound on, music on. Init prepares a store, and Reset wipes
 * it and prepares it again.
 */
#include "progress/GamePrefs.h"

#include "engine/storage/PlayerPrefs.h"
#include "progress/Keys.h"
#include "progress/TimeHelper.h"

using engine::PlayerPrefs;

std::string GamePrefs::Version() { return PlayerPrefs::GetString(Keys::Version, ""); }
void GamePrefs::SetVersion(const std::string& value) { PlayerPrefs::SetString(Keys::Version, value); }
bool GamePrefs::FirstOpen() { return PlayerPrefs::GetInt(Keys::FirstOpen, 1) > 0; }
void GamePrefs::SetFirstOpen(bool value) { PlayerPrefs::SetInt(Keys::FirstOpen, value ? 1 : 0); }
bool GamePrefs::SoundEnabled() { return PlayerPrefs::GetInt(Keys::SoundEnabled, 1) > 0; }
void GamePrefs::SetSoundEnabled(bool value) { PlayerPrefs::SetInt(Keys::SoundEnabled, value ? 1 : 0); }
bool GamePrefs::MusicEnabled() { return PlayerPrefs::GetInt(Keys::MusicEnabled, 1) > 0; }
void GamePrefs::SetMusicEnabled(bool value) { PlayerPrefs::SetInt(Keys::MusicEnabled, value ? 1 : 0); }

std::string GamePrefs::Tutorial() { return PlayerPrefs::GetString(Keys::Tutorial, ""); }
void GamePrefs::SetTutorial(const std::string& json) {
    PlayerPrefs::SetString(Keys::Tutorial, json);
    PlayerPrefs::Save();
}
std::string GamePrefs::UserData() { return PlayerPrefs::GetString(Keys::UserData, ""); }
void GamePrefs::SetUserData(const std::string& json) {
    PlayerPrefs::SetString(Keys::UserData, json);
    PlayerPrefs::Save();
}

std::string GamePrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return PlayerPrefs::GetString(key, defaultValue);
}
void GamePrefs::SetString(const std::string& key, const std::string& value) { PlayerPrefs::SetString(key, value); }
int GamePrefs::GetInt(const std::string& key, int defaultValue) { return PlayerPrefs::GetInt(key, defaultValue); }
void GamePrefs::SetInt(const std::string& key, int value) { PlayerPrefs::SetInt(key, value); }
float GamePrefs::GetFloat(const std::string& key, float defaultValue) {
    return PlayerPrefs::GetFloat(key, defaultValue);
}
void GamePrefs::SetFloat(const std::string& key, float value) { PlayerPrefs::SetFloat(key, value); }
// The default goes through the same int form, so a missing key yields it unchanged. A stored
// number above 0 is true: 2 reads true, -1 false.
bool GamePrefs::GetBool(const std::string& key, bool defaultValue) {
    return PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) > 0;
}
void GamePrefs::SetBool(const std::string& key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

void GamePrefs::Init() {
    CheckVersion();
    if (FirstOpen()) {
        // Done before the flag is cleared, so a run that stops in between repeats it at the next
        // Init.
        TimeHelper::SetOldDaily(TimeHelper::CurrentTime());
        SetFirstOpen(false);
    }
}

void GamePrefs::CheckVersion() {
    // Writes only into an empty slot: a store that holds 1.0 keeps 1.0 after VersitonGame is
    // raised.
    if (TimeHelper::IsEmpty(Version())) SetVersion(VersitonGame);
}

void GamePrefs::Reset() {
    // This removes FirstOpen too, so Init takes its first-open branch and restarts the gift's
    // wait.
    PlayerPrefs::DeleteAll();
    Init();
}
