#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "gameplay/EffectAnimInfo.h"

namespace engine {
class SkeletonAnimation;
}

// A one-shot skeletal effect (hit flashes, the double hit, the life-lost flash): rests on
// "none" while enabled, plays "animation" once and deactivates its object when that
// completes. Pooled or created with its effect object.
class EffectSkelHandle : public engine::Component {
public:
    std::vector<EffectAnimInfo> m_listAnimInfo;

    void PlayEffect() { PlayAnim("animation"); }
    void PlayAnim(const std::string& StateAnim);
    bool AnimationIsRunning() const { return m_animIsRunning; }
    engine::SkeletonAnimation* skeletonAnimation() const { return m_skel; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Unsubscribe();

    engine::SkeletonAnimation* m_skel = nullptr;
    bool m_animIsRunning = false;
    int m_listenerIds[3] = {0, 0, 0};
};
