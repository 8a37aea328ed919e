#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "content/SongState.h"

// One song of the player: best score, stars, lock state and favourite mark. Entries handed
// to the player record become part of it (shared, never copied), so a later change to the
// entry is saved with the record's next save; the menus also use it as a plain value.
class SongInfo {
public:
    int32_t Id = 0;
    std::string name;
    int32_t bestScore = 0;
    int32_t star = 0;
    SongState state = SongState::Lock;
    bool isFavorites = false;
    // The best accuracy of a completed run, 0 to 1; 0 until one is kept.
    float bestAccuracy = 0;

    SongInfo() = default;
    SongInfo(int32_t idIn, std::string nameIn, int32_t bestScoreIn, int32_t starIn, SongState stateIn,
             bool isFavoritesIn)
        : Id(idIn),
          name(std::move(nameIn)),
          bestScore(bestScoreIn),
          star(starIn),
          state(stateIn),
          isFavorites(isFavoritesIn) {}

    // Keeps the better best score and star count; takes everything else from the arguments.
    // Does not save: callers follow it with UserData::AddOrUpdateSong.
    void AddData(int32_t idIn, std::string nameIn, int32_t bestScoreIn, int32_t starIn, SongState stateIn,
                 bool isFavoritesIn);
    // Keeps the better of the stored and this run's accuracy (out of range: clamped).
    void KeepAccuracy(float accuracy);
};

using SongInfoPtr = std::shared_ptr<SongInfo>;

// Keys in the stored order: Id, name, bestScore, star, state, isFavorites, then
// bestAccuracy only once there is one (a record without it saves as before). A missing key
// keeps the field's default; a value of the wrong type throws nlohmann::json::exception.
void to_json(nlohmann::ordered_json& j, const SongInfo& info);
void from_json(const nlohmann::ordered_json& j, SongInfo& info);
