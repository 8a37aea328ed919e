/*
 * Turns a JSON asset into a table of skeleton looks and builds components from it. The first
 * lookup reads the file into a table held by the current world; later lookups reuse it. Each
 * builder adds the skeleton first, then a handle, and copies the entry's lists into that handle,
 * so changing a handle's list does not touch the table.
 */
#include "gameplay/SkeletonTemplates.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/storage/AppPaths.h"
#include "gameplay/EffectSkelHandle.h"
#include "gameplay/EffectTimeToLive.h"
#include "gameplay/PlayerSkelHandle.h"
#include "gameplay/SkeletonHandle.h"
#include "engine/core/World.h"

namespace {

constexpr const char* kTablePath = "skeletons/templates.json";

// The map sorts its keys, so the names are also kept in a list that preserves the order of the
// file.
struct Table {
    bool loaded = false;
    std::vector<std::string> order;
    std::map<std::string, SkeletonTemplates::Entry> entries;
};

// A name that is not listed gives Invalid instead of failing the load, so a misspelt state in the
// file shows up only as an entry no valid state finds. The match is exact, including case and the
// underscore in "Pre_Idle".
PlayerAnimState PlayerStateByName(const std::string& n) {
    static const std::map<std::string, PlayerAnimState> kNames = {
        {"AttackDouble", PlayerAnimState::AttackDouble},
        {"IdleRightGuitar", PlayerAnimState::IdleRightGuitar},
        {"IdleLeftGuitar", PlayerAnimState::IdleLeftGuitar},
        {"HoldLeft", PlayerAnimState::HoldLeft},
        {"Idle", PlayerAnimState::Idle},
        {"AttackLeftGuitar", PlayerAnimState::AttackLeftGuitar},
        {"AttackRightGuitar", PlayerAnimState::AttackRightGuitar},
        {"AttackLeftHand", PlayerAnimState::AttackLeftHand},
        {"AttackRightHand", PlayerAnimState::AttackRightHand},
        {"AttackRightKick", PlayerAnimState::AttackRightKick},
        {"AttackLeftKick", PlayerAnimState::AttackLeftKick},
        {"HoldRight", PlayerAnimState::HoldRight},
        {"IdleStart", PlayerAnimState::IdleStart},
        {"LoseLeft", PlayerAnimState::LoseLeft},
        {"LoseRight", PlayerAnimState::LoseRight},
        {"Win", PlayerAnimState::Win},
        {"Win2", PlayerAnimState::Win2},
        {"AttackLeft", PlayerAnimState::AttackLeft},
        {"AttackRight", PlayerAnimState::AttackRight},
        {"Pre_Idle", PlayerAnimState::Pre_Idle},
        {"Power", PlayerAnimState::Power}};
    auto it = kNames.find(n);
    return it == kNames.end() ? PlayerAnimState::Invalid : it->second;
}

// Works like PlayerStateByName but for the obstacle states, so a player state such as "Idle" comes
// out as Invalid here.
AnimState ObstacleStateByName(const std::string& n) {
    static const std::map<std::string, AnimState> kNames = {{"Normal", AnimState::Normal},
                                                            {"Damage", AnimState::Damage},
                                                            {"PreScary", AnimState::PreScary},
                                                            {"ScaryLoop", AnimState::ScaryLoop},
                                                            {"Lose", AnimState::Lose}};
    auto it = kNames.find(n);
    return it == kNames.end() ? AnimState::Invalid : it->second;
}

void Read(Table& t) {
    // Set before reading, so a missing or broken file is logged once and not tried again on each
    // lookup.
    t.loaded = true;
    auto bytes = engine::AppPaths::ReadAsset(kTablePath);
    if (!bytes) {
        engine::Log::Error(std::string("skeleton templates: cannot read ") + kTablePath);
        return;
    }
    try {
        // The ordered variant keeps the keys as they stand in the file, while the plain json type
        // would sort them and change what Names returns.
        const auto root = nlohmann::ordered_json::parse(bytes->begin(), bytes->end());
        for (const auto& [name, j] : root.items()) {
            SkeletonTemplates::Entry e;
            // Here at() throws when the key is missing, so a skeleton path is required; value()
            // falls back to a default, so the lists below may be left out.
            e.skeleton = j.at("skeleton").get<std::string>();
            e.skins = j.value("skins", std::vector<std::string>{});
            e.perfect = j.value("perfect", std::vector<std::string>{});
            for (const auto& a : j.value("anims", nlohmann::ordered_json::array())) {
                const std::string state = a.at("state").get<std::string>();
                const std::string anim = a.at("name").get<std::string>();
                // An animation with only a state and a name plays once at speed 1.
                const bool loop = a.value("loop", false);
                const float scale = a.value("timeScale", 1.f);
                // The template name decides which enum the state text is read as. Entries of all
                // other templates go to the obstacle list, and the player list stays empty for
                // them.
                if (name == "Player")
                    e.player.push_back({anim, PlayerStateByName(state), loop, scale});
                else
                    e.obstacle.push_back({anim, ObstacleStateByName(state), loop, scale});
            }
            // Effect animations carry no state, just a name, loop flag and speed.
            for (const auto& a : j.value("effect", nlohmann::ordered_json::array()))
                e.effect.push_back(
                    {a.at("name").get<std::string>(), a.value("loop", false), a.value("timeScale", 1.f)});
            t.order.push_back(name);
            t.entries[name] = std::move(e);
        }
    } catch (const std::exception& ex) {
        engine::Log::Error(std::string("skeleton templates: ") + kTablePath + ": " + ex.what());
        // One bad entry throws away the whole table, including entries read before it, so callers
        // see either the complete data or none; Find then returns null for every name.
        t.order.clear();
        t.entries.clear();
    }
}

Table& TheTable() {
    auto& t = engine::CurrentWorld().Get<Table>();
    if (!t.loaded) Read(t);
    return t;
}

}  // namespace

// The pointer leads into the table itself. Map nodes do not move and the table is not changed
// after reading, so it stays good as long as the table does.
const SkeletonTemplates::Entry* SkeletonTemplates::Find(const std::string& templateName) {
    auto& t = TheTable();
    auto it = t.entries.find(templateName);
    return it == t.entries.end() ? nullptr : &it->second;
}

std::vector<std::string> SkeletonTemplates::Names() { return TheTable().order; }

engine::SkeletonAnimation* SkeletonTemplates::AddSkeleton(engine::GameObject* go, const std::string& templateName) {
    const Entry* e = Find(templateName);
    // Checked before anything is added, so an unknown template leaves the object as it was.
    if (!go || !e) return nullptr;
    auto* skel = go->AddComponent<engine::SkeletonAnimation>();
    if (!skel->Initialize(e->skeleton)) return nullptr;
    return skel;
}

PlayerSkelHandle* SkeletonTemplates::AddPlayer(engine::GameObject* go) {
    if (!AddSkeleton(go, "Player")) return nullptr;
    // AddSkeleton succeeds only when the entry exists, so this lookup needs no null check.
    const Entry* e = Find("Player");
    auto* h = go->AddComponent<PlayerSkelHandle>();
    h->skins = e->skins;
    h->m_listPlayerAnimInfo = e->player;
    return h;
}

// The skeleton has to be on the object before the handle, because SkeletonHandle looks for it in
// Awake and does not search again.
SkeletonHandle* SkeletonTemplates::AddObstacle(engine::GameObject* go, const std::string& templateName) {
    if (!AddSkeleton(go, templateName)) return nullptr;
    auto* h = go->AddComponent<SkeletonHandle>();
    h->m_listAnimInfo = Find(templateName)->obstacle;
    return h;
}

EffectSkelHandle* SkeletonTemplates::AddEffect(engine::GameObject* go, const std::string& templateName,
                                               bool timeToLive) {
    if (!AddSkeleton(go, templateName)) return nullptr;
    auto* h = go->AddComponent<EffectSkelHandle>();
    h->m_listAnimInfo = Find(templateName)->effect;
    // Added last because it is given the handle to watch.
    if (timeToLive) go->AddComponent<EffectTimeToLive>()->m_effect = h;
    return h;
}
