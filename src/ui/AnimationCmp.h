#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"

// Plays named animations on track 0 of one skeleton, replacing what plays there; asking
// again for the animation asked for last changes nothing. A plain object held by its user
// (the menu character); the skeleton may go first, then requests do nothing.
class AnimationCmp {
public:
    void Construct(engine::SkeletonAnimation* skeleton);
    void PlayAnimation(const std::string& name, bool isLoop, float timeScale);

    const std::string& Current() const { return m_current; }
    int SortingOrder() const { return m_sortingOrder; }

private:
    engine::Ref<engine::SkeletonAnimation> m_skeleton;
    std::string m_current;
    int m_sortingOrder = 0;
};
