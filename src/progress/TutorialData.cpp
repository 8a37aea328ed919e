/*
 * Converts the tutorial flags to and from a JSON object, whose text Save hands to GamePrefs.
 */
#include "progress/TutorialData.h"

#include <nlohmann/json.hpp>

#include "progress/GamePrefs.h"

void TutorialData::Save() const { GamePrefs::SetTutorial(nlohmann::ordered_json(*this).dump()); }

void to_json(nlohmann::ordered_json& j, const TutorialData& data) {
    j = nlohmann::ordered_json::object();
    j["_isLeft"] = data._isLeft;
    j["_isRight"] = data._isRight;
    j["_isDouble"] = data._isDouble;
    j["_isHold"] = data._isHold;
    j["_isPower"] = data._isPower;
    j["_isShow"] = data._isShow;
}

void from_json(const nlohmann::ordered_json& j, TutorialData& data) {
    if (!j.is_object())
        throw nlohmann::ordered_json::type_error::create(302, "the tutorial record is not an object", &j);
    // Pairing each key with a pointer to its flag lets one lookup serve them all; a missing key
    // leaves its flag alone. A value that is not a boolean throws with the earlier flags already
    // written, so read into a fresh record, as json.get does.
    for (auto [key, field] : {std::pair{"_isLeft", &data._isLeft},
                              {"_isRight", &data._isRight},
                              {"_isDouble", &data._isDouble},
                              {"_isHold", &data._isHold},
                              {"_isPower", &data._isPower},
                              {"_isShow", &data._isShow}})
        if (auto it = j.find(key); it != j.end()) *field = it->get<bool>();
}
