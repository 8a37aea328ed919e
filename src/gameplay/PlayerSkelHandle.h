#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "gameplay/GameConfig.h"
#include "gameplay/PlayerAnimInfo.h"
#include "progress/GhitarItemInfo.h"

namespace engine {
class SkeletonAnimation;
}

// The character's animation and skin: plays the animation listed for a state, returns
// to idle after an attack, and dresses the character in the chosen guitar's skin. Sits on
// the character's object next to its SkeletonAnimation; lives with the level scene.
class PlayerSkelHandle : public engine::Component {
public:
    // One skin name per guitar, in guitar id order (scene data).
    std::vector<std::string> skins;
    std::vector<PlayerAnimInfo> m_listPlayerAnimInfo;

    void PlayStateAnim(PlayerAnimState State);
    void PlayAnim(const std::string& StateAnim);
    HitByType GetHitTypeByState() const;
    bool AnimationIsRunning() const { return m_animIsRunning; }
    // `info` may be empty (no guitar): the first skin.
    void OnGhitarChanged(GhitarItemInfoPtr info);
    // Applies the skin for a guitar id (Id - 1, clamped to the skins).
    void ApplyGhitarId(int id);

    PlayerAnimState animState() const { return m_animState; }
    engine::SkeletonAnimation* skeletonAnimation() const { return m_skel; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();

    engine::SkeletonAnimation* m_skel = nullptr;
    bool m_animIsRunning = false;
    PlayerAnimState m_animState = PlayerAnimState::Invalid;
    int m_listenerIds[3] = {0, 0, 0};
    bool m_started = false;
};
