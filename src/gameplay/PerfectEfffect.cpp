/*
 * Plays one of four burst animations by streak, then has its object destroyed.
 */
#include "gameplay/PerfectEfffect.h"

#include "engine/core/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

// A streak of 1 or less gives the first animation, 4 or more the fourth.
const std::string& PerfectEfffect::AnimationFor(int32_t perfectIndex) const {
    if (perfectIndex <= 1) return _perfect1;
    if (perfectIndex == 2) return _perfect2;
    if (perfectIndex == 3) return _perfect3;
    return _perfect4;
}

void PerfectEfffect::OnPlay(int32_t perfectIndex) {
    if (!_skeleton) _skeleton = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
    // The player does not restart an animation that is already its current one.
    if (auto* skel = _skeleton.Get(); skel && skel->state() && skel->AnimationName() != AnimationFor(perfectIndex)) {
        skel->state()->timeScale = 1;
        skel->state()->SetAnimation(0, AnimationFor(perfectIndex), false);
    }
    // Scheduled even when no skeleton was found, so the object does not linger.
    engine::Destroy(gameObject(), 0.5f);
}
