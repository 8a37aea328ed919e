/*
 * Plays a skeleton's animations from a list that ties each state to a name, speed and loop flag. A
 * state request is turned into a name and handed to PlayAnim, which starts the track. Listeners
 * added in Start keep the running flag, and Update polls it to go from the scared start to its
 * loop.
 */
#include "gameplay/SkeletonHandle.h"

#include "engine/core/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {
constexpr float kDefaultMixSec = 0.1f;
}

void SkeletonHandle::Awake() {
    m_skel = GetComponent<engine::SkeletonAnimation>();
    if (!m_skel) m_skel = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
}

void SkeletonHandle::Start() {
    if (!m_skel || !m_skel->valid()) return;
    auto* state = m_skel->state();
    // The callbacks capture this object, so their ids are kept for OnDestroy to remove them.
    m_listenerIds[0] =
        state->AddListener(engine::TrackEventType::Start, [this](engine::TrackEntry&) { m_animIsRunning = true; });
    m_listenerIds[1] =
        state->AddListener(engine::TrackEventType::Complete, [this](engine::TrackEntry&) { m_animIsRunning = false; });
    m_listenerIds[2] = state->AddListener(engine::TrackEventType::End, [](engine::TrackEntry&) {});
    state->defaultMix = kDefaultMixSec;
}

void SkeletonHandle::OnEnable() { m_animIsRunning = false; }

void SkeletonHandle::OnDestroy() {
    if (m_skel && m_skel->valid())
        for (int& id : m_listenerIds) {
            m_skel->state()->RemoveListener(id);
            id = 0;
        }
    m_animIsRunning = false;
}

// The first entry for the state wins; a state without one leaves the current animation playing.
void SkeletonHandle::PlayStateAnim(AnimState State) {
    for (const auto& info : m_listAnimInfo)
        if (info.m_animState == State) {
            PlayAnim(info.m_animName);
            return;
        }
}

// Searches the list again by name, so state, speed and loop flag come from the first entry with
// that name, even if a later entry with the same name was asked for.
void SkeletonHandle::PlayAnim(const std::string& StateAnim) {
    if (!m_skel || !m_skel->valid()) return;
    const AnimInfo* entry = nullptr;
    for (const auto& info : m_listAnimInfo)
        if (info.m_animName == StateAnim) {
            entry = &info;
            break;
        }
    if (!entry) return;
    m_stateCurrent = entry->m_animState;
    m_skel->state()->ClearTrack(0);
    m_skel->timeScale = entry->m_timeScale;
    m_skel->state()->SetAnimation(0, entry->m_animName, entry->m_isLoop);
}

void SkeletonHandle::Update() {
    if (!m_skel || !m_skel->valid() || m_animIsRunning) return;
    // Once the loop is set the animation name differs, so this does not fire again.
    if (m_skel->AnimationName() == "Pre_Scary") PlayStateAnim(AnimState::ScaryLoop);
}

void SkeletonHandle::ChangeSkin(const std::string& name) {
    // A skin that is already on is not set again.
    if (!m_skel || !m_skel->valid() || m_skel->skeleton()->skinName() == name) return;
    m_skel->SetSkin(name);
}

void SkeletonHandle::StopAnim() {
    if (m_skel && m_skel->valid()) m_skel->state()->ClearTracks();
}
