/*
 * Merges new results into a song entry and converts the entry to and from JSON. The merge methods
 * only ever raise best score, stars and accuracy, while from_json overwrites the fields whose keys
 * are present. Integers are read through StoredNumber, so a fraction or an oversized number throws
 * instead of being altered.
 */
#include "progress/SongInfo.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "progress/StoredNumber.h"

void SongInfo::AddData(int32_t idIn, std::string nameIn, int32_t bestScoreIn, int32_t starIn, SongState stateIn,
                       bool isFavoritesIn) {
    Id = idIn;
    bestScore = std::max(bestScore, bestScoreIn);
    star = std::max(star, starIn);
    name = std::move(nameIn);
    state = stateIn;
    isFavorites = isFavoritesIn;
}

void SongInfo::KeepAccuracy(float accuracy) {
    // NaN would pass through the clamp, and JSON cannot hold it, so a non-finite accuracy leaves
    // the kept best as it was.
    if (!std::isfinite(accuracy)) return;
    bestAccuracy = std::max(bestAccuracy, std::clamp(accuracy, 0.f, 1.f));
}

void to_json(nlohmann::ordered_json& j, const SongInfo& info) {
    j = nlohmann::ordered_json::object();
    j["Id"] = info.Id;
    j["name"] = info.name;
    j["bestScore"] = info.bestScore;
    j["star"] = info.star;
    j["state"] = static_cast<int32_t>(info.state);
    j["isFavorites"] = info.isFavorites;
    if (info.bestAccuracy > 0) j["bestAccuracy"] = info.bestAccuracy;
}

void from_json(const nlohmann::ordered_json& j, SongInfo& info) {
    if (!j.is_object()) throw nlohmann::ordered_json::type_error::create(302, "a song entry is not an object", &j);
    if (auto it = j.find("Id"); it != j.end()) info.Id = StoredNumber::Int32(*it);
    if (auto it = j.find("name"); it != j.end()) info.name = it->get<std::string>();
    if (auto it = j.find("bestScore"); it != j.end()) info.bestScore = StoredNumber::Int32(*it);
    if (auto it = j.find("star"); it != j.end()) info.star = StoredNumber::Int32(*it);
    if (auto it = j.find("state"); it != j.end()) info.state = static_cast<SongState>(StoredNumber::Int32(*it));
    if (auto it = j.find("isFavorites"); it != j.end()) info.isFavorites = it->get<bool>();
    if (auto it = j.find("bestAccuracy"); it != j.end()) {
        // Cleared first because KeepAccuracy only raises: an entry holding 0.9 that reads 0.4 must
        // end at 0.4. A stored 1.7 becomes 1.
        info.bestAccuracy = 0;
        info.KeepAccuracy(it->get<float>());
    }
}
