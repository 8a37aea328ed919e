/*
 * Passes animation requests on to a skeleton held by reference and remembers the last accepted
 * name to filter out repeats.
 */
#include "ui/AnimationCmp.h"

#include "engine/skeleton/TrackEntry.h"

void AnimationCmp::Construct(engine::SkeletonAnimation* skeleton) {
    m_skeleton = skeleton;
    m_sortingOrder = skeleton ? skeleton->sortingOrder() : 0;
}

void AnimationCmp::PlayAnimation(const std::string& name, bool isLoop, float timeScale) {
    // A repeated name returns before isLoop and timeScale are looked at, so neither can be changed
    // this way.
    if (name == m_current) return;
    engine::SkeletonAnimation* skeleton = m_skeleton.Get();
    if (!skeleton || !skeleton->state()) return;
    // Recorded only once a state exists, so a request that came too early can be repeated.
    m_current = name;
    if (engine::TrackEntry* entry = skeleton->state()->SetAnimation(0, name, isLoop)) entry->timeScale = timeScale;
}
