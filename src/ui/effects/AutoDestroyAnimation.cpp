/*
 * Start settles the countdown in _delay, and Update runs it down and calls Finish.
 */
#include "ui/effects/AutoDestroyAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonAnimation.h"

void AutoDestroyAnimation::Start() {
    auto* animator = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>();
    if (!animator) {
        Finish();
        return;
    }
    // A 1.5 second animation with a 0.02 physics step gives 1.52. With nothing playing, the added
    // step still leaves _delay above 0, which Update needs to count at all.
    if (_delay < 0) {
        const engine::TrackEntry* entry = animator->state() ? animator->state()->GetCurrent(0) : nullptr;
        const float length = entry && entry->animation() ? entry->animation()->duration() : 0.f;
        _delay = length + engine::Time::fixedDeltaTime();
    }
}

void AutoDestroyAnimation::Update() {
    if (_delay <= 0) return;
    _delay -= engine::Time::deltaTime();
    if (_delay <= 0) Finish();
}
