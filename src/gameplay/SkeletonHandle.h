#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "gameplay/AnimInfo.h"

namespace engine {
class SkeletonAnimation;
}

// An obstacle's animated body: plays the animation listed for an AnimState, moves from
// the scared start to its loop, swaps skins. Sits on the obstacle's skeleton object;
// pooled with the obstacle.
class SkeletonHandle : public engine::Component {
public:
    std::vector<AnimInfo> m_listAnimInfo;

    void PlayAnimNormal() { PlayStateAnim(AnimState::Normal); }
    void PlayAnimDamage() { PlayStateAnim(AnimState::Damage); }
    void PlayAnimScary() { PlayStateAnim(AnimState::PreScary); }
    void PlayAnimLose() { PlayStateAnim(AnimState::Lose); }
    void PlayStateAnim(AnimState State);
    void PlayAnim(const std::string& StateAnim);
    void ChangeSkin(const std::string& name);
    void StopAnim();

    AnimState stateCurrent() const { return m_stateCurrent; }
    bool AnimationIsRunning() const { return m_animIsRunning; }
    engine::SkeletonAnimation* skeletonAnimation() const { return m_skel; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::SkeletonAnimation* m_skel = nullptr;
    bool m_animIsRunning = false;
    AnimState m_stateCurrent = AnimState::Invalid;
    int m_listenerIds[3] = {0, 0, 0};
};
