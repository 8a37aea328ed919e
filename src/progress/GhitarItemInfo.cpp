/*
 * Converts a guitar entry to and from JSON, with the state stored as its number.
 */
#include "progress/GhitarItemInfo.h"

#include <nlohmann/json.hpp>

#include "progress/StoredNumber.h"

void to_json(nlohmann::ordered_json& j, const GhitarItemInfo& info) {
    j = nlohmann::ordered_json::object();
    j["_id"] = info._id;
    j["_state"] = static_cast<int32_t>(info._state);
    j["_isUsing"] = info._isUsing;
}

void from_json(const nlohmann::ordered_json& j, GhitarItemInfo& info) {
    if (!j.is_object()) throw nlohmann::ordered_json::type_error::create(302, "a guitar entry is not an object", &j);
    // A missing key leaves its field as it was: {"_id": 3} read into a new object stays Lock and
    // not in use.
    if (auto it = j.find("_id"); it != j.end()) info._id = StoredNumber::Int32(*it);
    if (auto it = j.find("_state"); it != j.end()) info._state = static_cast<GhitarItemState>(StoredNumber::Int32(*it));
    if (auto it = j.find("_isUsing"); it != j.end()) info._isUsing = it->get<bool>();
}
