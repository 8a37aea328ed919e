#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "progress/GhitarItemInfo.h"
#include "progress/SongInfo.h"

// The player's progress: level, experience, gems, stamina, background, music offset, the
// songs played and the guitars owned. A write that changes a value raises its hub event,
// logs its analytics line where it has one, and saves the whole record (Save); a write of
// the value already held does nothing. Entries handed to AddSong / AddOrUpdateItemInfo
// become part of the record. One instance per run, shared through UserDataHelper, living
// from its first use to the end of the app; main thread only.
class UserData {
public:
    int32_t Level() const { return _level; }
    // On a change: analytics "player_level_up", OnLevelChanged, save.
    void SetLevel(int32_t value);
    int32_t Gem() const { return _gem; }
    void SetGem(int32_t value);
    int32_t Exp() const { return _exp; }
    // On a change: OnExpChanged, the level rule, save. The level rule: when exp / 20 is at
    // least the level, the level becomes exp / 20 + 1 and exp goes back to 0 (no carry).
    void SetExp(int32_t value);
    int32_t Stamina() const { return _stamina; }
    void SetStamina(int32_t value);
    int32_t BackgroundSelected() const { return _bgSelected; }
    void SetBackgroundSelected(int32_t value);
    float OffsetTimeMusic() const { return _offsetTimeMusic; }
    void SetOffsetTimeMusic(float value);

    const std::vector<SongInfoPtr>& ListSongs() const { return _playList; }
    const std::vector<GhitarItemInfoPtr>& Ghitars() const { return _ghitarItems; }

    // The first entry with that Id, or null.
    SongInfoPtr GetSongInfo(int32_t id) const;
    // Appends `song` unless this very entry is already listed; analytics
    // name + "_play_new_song"; save.
    void AddSong(const SongInfoPtr& song);
    // Merges into the first entry with the same Id (better best score and stars, the rest
    // from `song`) and saves, or AddSong when there is none.
    void AddOrUpdateSong(const SongInfoPtr& song);

    bool IsContainGhitar(int32_t id) const;
    GhitarItemInfoPtr GetGhitarUsing() const;
    // Makes `info`'s guitar the one in use (taking its state), appending `info` itself
    // when no owned guitar has its id; saves.
    void AddOrUpdateItemInfo(const GhitarItemInfoPtr& info);

    // level_stamina_gems_songCount
    std::string ToString() const;

    // Serialises this record under the "UserData" key and flushes the preferences; held
    // back while a SaveScope lives.
    void Save() const;

    // Holds back the record's saves while it lives and makes one save at its end when any
    // was held back, so a change made of several writes (a level's settlement) reaches
    // storage whole or not at all. Events still go out at each write. Scopes nest.
    class SaveScope {
    public:
        explicit SaveScope(UserData& data) : m_data(data) { ++m_data.m_saveHold; }
        ~SaveScope();
        SaveScope(const SaveScope&) = delete;
        SaveScope& operator=(const SaveScope&) = delete;

    private:
        UserData& m_data;
    };

private:
    friend void to_json(nlohmann::ordered_json& j, const UserData& data);
    friend void from_json(const nlohmann::ordered_json& j, UserData& data);

    int32_t _level = 0;
    int32_t _gem = 0;
    int32_t _exp = 0;
    int32_t _stamina = 0;
    int32_t _bgSelected = 0;
    float _offsetTimeMusic = -0.15f;
    std::vector<SongInfoPtr> _playList;
    std::vector<GhitarItemInfoPtr> _ghitarItems;

    mutable int m_saveHold = 0;
    mutable bool m_savePending = false;
};

// Keys in the stored order: _level, _gem, _exp, _stamina, _bgSelected, _offsetTimeMusic,
// _playList, _ghitarItems; the float in its shortest form (-0.15). A missing key keeps
// its default; a value of the wrong type throws nlohmann::json::exception.
void to_json(nlohmann::ordered_json& j, const UserData& data);
void from_json(const nlohmann::ordered_json& j, UserData& data);
