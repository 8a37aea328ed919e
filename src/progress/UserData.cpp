/*
 * Applies changes to the player record, announces them and writes the record to the preferences as
 * one JSON text. Setters and list methods change memory first and end in Save, which serialises
 * everything through to_json, or only marks a save as pending while a SaveScope is open. The last
 * scope to close then makes that save. from_json rebuilds the record with new song and guitar
 * objects, so pointers taken from the lists before it ran no longer belong to the record.
 */
#include "progress/UserData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "gameplay/EventHanlder.h"
#include "progress/GamePrefs.h"
#include "progress/StoredNumber.h"
#include "services/AnalyticService.h"

namespace {

void LogAnalytics(const std::string& name) {
    AnalyticService::Instance()->LogEvent(name, std::nullopt, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
}

// The double whose shortest text is the float's shortest text, so -0.15f stores as -0.15.
double ShortestDouble(float value) {
    char buf[32];
    // to_chars picks the fewest digits that read back as the same float but writes no terminator,
    // so one byte is held back for the one strtod needs. Widening -0.15f directly would store
    // about -0.150000006.
    auto res = std::to_chars(buf, buf + sizeof buf - 1, value);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

}  // namespace

void UserData::SetLevel(int32_t value) {
    if (_level == value) return;
    // Set before the event goes out, so a listener that reads the record sees the new value. The
    // save comes last and so takes in whatever the listeners changed.
    _level = value;
    LogAnalytics("player_level_up");
    EventHanlder::OnLevelChanged(value);
    Save();
}

void UserData::SetGem(int32_t value) {
    if (_gem == value) return;
    _gem = value;
    EventHanlder::OnGemChanged(value);
    Save();
}

void UserData::SetExp(int32_t value) {
    if (_exp == value) return;
    _exp = value;
    EventHanlder::OnExpChanged(value);
    // At level 3 the rule needs 60: 59 / 20 is 2 and changes nothing, while 65 / 20 is 3 and gives
    // level 4. At level 0 a change to 5 is enough, since 5 / 20 is 0, and gives level 1.
    if (_exp / 20 >= _level) {
        SetLevel(_exp / 20 + 1);
        // Re-enters this setter, but the level is now at least 1 when it started from 0 or more,
        // so 0 / 20 cannot match again. Outside a SaveScope one level-up can save three times: in
        // SetLevel, here and below.
        SetExp(0);
    }
    Save();
}

void UserData::SetStamina(int32_t value) {
    if (_stamina == value) return;
    _stamina = value;
    EventHanlder::OnStaminaChanged(value);
    Save();
}

void UserData::SetBackgroundSelected(int32_t value) {
    if (_bgSelected == value) return;
    _bgSelected = value;
    Save();
}

void UserData::SetOffsetTimeMusic(float value) {
    // JSON has no NaN or infinity: storing one would make the whole record unreadable.
    if (!std::isfinite(value) || _offsetTimeMusic == value) return;
    _offsetTimeMusic = value;
    Save();
}

SongInfoPtr UserData::GetSongInfo(int32_t id) const {
    for (auto& song : _playList)
        if (song && song->Id == id) return song;
    return nullptr;
}

void UserData::AddSong(const SongInfoPtr& song) {
    if (!song) return;
    // Compares pointers, not Ids: a different object with a listed Id would be appended.
    // AddOrUpdateSong does the matching by Id.
    if (std::find(_playList.begin(), _playList.end(), song) != _playList.end()) return;
    _playList.push_back(song);
    LogAnalytics(song->name + "_play_new_song");
    Save();
}

void UserData::AddOrUpdateSong(const SongInfoPtr& song) {
    if (!song) return;
    // When the caller passes an entry the record already holds, both pointers name one object; the
    // merge then changes nothing and the call serves to save edits made on that entry.
    if (SongInfoPtr found = GetSongInfo(song->Id)) {
        found->star = std::max(found->star, song->star);
        found->bestScore = std::max(found->bestScore, song->bestScore);
        found->state = song->state;
        found->isFavorites = song->isFavorites;
        found->Id = song->Id;
        found->name = song->name;
        Save();
        return;
    }
    AddSong(song);
}

bool UserData::IsContainGhitar(int32_t id) const {
    return std::any_of(_ghitarItems.begin(), _ghitarItems.end(), [id](auto& g) { return g && g->Id() == id; });
}

GhitarItemInfoPtr UserData::GetGhitarUsing() const {
    for (auto& g : _ghitarItems)
        if (g && g->IsUsing()) return g;
    return nullptr;
}

void UserData::AddOrUpdateItemInfo(const GhitarItemInfoPtr& info) {
    if (!info) return;
    bool found = false;
    // Runs on past a match, because every guitar with another id has to lose its using mark, also
    // when info turns out to be new.
    for (auto& g : _ghitarItems) {
        if (!g) continue;
        if (g->Id() != info->Id()) {
            g->SetUsing(false);
        } else {
            g->SetState(info->State());
            g->SetUsing(true);
            found = true;
        }
    }
    if (!found) _ghitarItems.push_back(info);
    Save();
}

std::string UserData::ToString() const {
    return std::to_string(_level) + "_" + std::to_string(_stamina) + "_" + std::to_string(_gem) + "_" +
           std::to_string(_playList.size());
}

void UserData::Save() const {
    if (m_saveHold > 0) {
        // Only the fact is noted, not the contents: the later save serialises the record as it
        // stands then.
        m_savePending = true;
        return;
    }
    GamePrefs::SetUserData(nlohmann::ordered_json(*this).dump());
}

UserData::SaveScope::~SaveScope() {
    // With two nested scopes the inner one takes the count from 2 to 1 and leaves the pending mark
    // for the outer one. The count must reach 0 before Save is called, or Save would only mark
    // itself pending again.
    if (--m_data.m_saveHold > 0 || !m_data.m_savePending) return;
    m_data.m_savePending = false;
    m_data.Save();
}

void to_json(nlohmann::ordered_json& j, const UserData& data) {
    j = nlohmann::ordered_json::object();
    j["_level"] = data._level;
    j["_gem"] = data._gem;
    j["_exp"] = data._exp;
    j["_stamina"] = data._stamina;
    j["_bgSelected"] = data._bgSelected;
    j["_offsetTimeMusic"] = ShortestDouble(data._offsetTimeMusic);
    auto& songs = j["_playList"] = nlohmann::ordered_json::array();
    // Null entries are skipped, since each stored element has to be an object for the song's
    // from_json to accept it.
    for (auto& s : data._playList)
        if (s) songs.push_back(*s);
    auto& guitars = j["_ghitarItems"] = nlohmann::ordered_json::array();
    for (auto& g : data._ghitarItems)
        if (g) guitars.push_back(*g);
}

void from_json(const nlohmann::ordered_json& j, UserData& data) {
    if (!j.is_object()) throw nlohmann::ordered_json::type_error::create(302, "the player record is not an object", &j);
    if (auto it = j.find("_level"); it != j.end()) data._level = StoredNumber::Count(*it);
    if (auto it = j.find("_gem"); it != j.end()) data._gem = StoredNumber::Count(*it);
    if (auto it = j.find("_exp"); it != j.end()) data._exp = StoredNumber::Count(*it);
    if (auto it = j.find("_stamina"); it != j.end()) data._stamina = StoredNumber::Int32(*it);
    if (auto it = j.find("_bgSelected"); it != j.end()) data._bgSelected = StoredNumber::Int32(*it);
    if (auto it = j.find("_offsetTimeMusic"); it != j.end()) data._offsetTimeMusic = StoredNumber::Float(*it);
    // Cleared even when the key is missing, so reading into a filled record replaces its songs
    // instead of adding to them.
    data._playList.clear();
    if (auto it = j.find("_playList"); it != j.end())
        for (auto& s : it->get_ref<const nlohmann::ordered_json::array_t&>())
            data._playList.push_back(std::make_shared<SongInfo>(s.get<SongInfo>()));
    data._ghitarItems.clear();
    if (auto it = j.find("_ghitarItems"); it != j.end())
        for (auto& g : it->get_ref<const nlohmann::ordered_json::array_t&>())
            data._ghitarItems.push_back(std::make_shared<GhitarItemInfo>(g.get<GhitarItemInfo>()));
}
