#pragma once

#include <string>
#include <vector>

#include "gameplay/AnimInfo.h"
#include "gameplay/EffectAnimInfo.h"
#include "gameplay/PlayerAnimInfo.h"

namespace engine {
class GameObject;
class SkeletonAnimation;
}  // namespace engine
class PlayerSkelHandle;
class SkeletonHandle;
class EffectSkelHandle;

// The skeletal looks of the object templates, as scene data: for each template name
// ("Player", "Obstacle0" ... "EnemyBonusGem", "FxHit" ... "PerfectEfffect") its skeleton
// file, animation list and skins, read once from assets/skeletons/templates.json. The
// Add* builders give a template's object its SkeletonAnimation and handle, filled in.
// Static; the table lives for the whole run.
class SkeletonTemplates {
public:
    struct Entry {
        std::string skeleton;                // path under the assets folder
        std::vector<std::string> skins;      // Player: one per guitar, in guitar id order
        std::vector<PlayerAnimInfo> player;  // Player
        std::vector<AnimInfo> obstacle;      // obstacles and pick-ups
        std::vector<EffectAnimInfo> effect;  // one-shot effects: "none" and "animation"
        std::vector<std::string> perfect;    // PerfectEfffect: the four burst animations
    };

    // Null for an unknown name or when the table cannot be read (logged once).
    static const Entry* Find(const std::string& templateName);
    // Every template name in the table's order.
    static std::vector<std::string> Names();

    // Null when the template is unknown or its skeleton file cannot be read.
    static engine::SkeletonAnimation* AddSkeleton(engine::GameObject* go, const std::string& templateName);
    static PlayerSkelHandle* AddPlayer(engine::GameObject* go);
    static SkeletonHandle* AddObstacle(engine::GameObject* go, const std::string& templateName);
    // With `timeToLive`, an EffectTimeToLive retires the effect if its animation never runs.
    static EffectSkelHandle* AddEffect(engine::GameObject* go, const std::string& templateName, bool timeToLive = true);
};
