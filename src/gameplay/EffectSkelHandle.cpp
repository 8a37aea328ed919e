/*
 * Plays named animations from a list on track 0 of a skeleton and follows them through track
 * listeners. The Start event raises the running flag; Complete drops it and deactivates the
 * object, which in turn runs OnDisable and removes the listeners.
 */
#include "gameplay/EffectSkelHandle.h"

#include "engine/core/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {
engine::SkeletonAnimation* FindSkeleton(engine::GameObject* go) {
    if (auto* s = go->GetComponent<engine::SkeletonAnimation>()) return s;
    return go->GetComponentInChildren<engine::SkeletonAnimation>(true);
}
}  // namespace

void EffectSkelHandle::Start() {
    if (!m_skel) m_skel = FindSkeleton(gameObject());
    if (!m_skel || !m_skel->valid()) return;
    auto* state = m_skel->state();
    m_listenerIds[0] =
        state->AddListener(engine::TrackEventType::Start, [this](engine::TrackEntry&) { m_animIsRunning = true; });
    m_listenerIds[1] = state->AddListener(engine::TrackEventType::Complete, [this](engine::TrackEntry&) {
        m_animIsRunning = false;
        gameObject()->SetActive(false);
    });
    m_listenerIds[2] = state->AddListener(engine::TrackEventType::End, [](engine::TrackEntry&) {});
}

void EffectSkelHandle::OnEnable() { PlayAnim("none"); }

void EffectSkelHandle::OnDisable() { Unsubscribe(); }

void EffectSkelHandle::Unsubscribe() {
    if (!m_skel || !m_skel->valid()) return;
    // Zero marks a free slot, so a second call removes nothing.
    for (int& id : m_listenerIds)
        if (id) {
            m_skel->state()->RemoveListener(id);
            id = 0;
        }
}

// Without a skeleton the call just looks one up and returns; playing begins with the next call. A
// name missing from the list does nothing, and a running animation is not interrupted.
void EffectSkelHandle::PlayAnim(const std::string& StateAnim) {
    if (!m_skel) {
        m_skel = FindSkeleton(gameObject());
        return;
    }
    if (!m_skel->valid()) return;
    for (const auto& info : m_listAnimInfo) {
        if (info.m_animName != StateAnim) continue;
        if (m_animIsRunning) return;
        m_skel->state()->ClearTrack(0);
        m_skel->timeScale = info.m_timeScale;
        m_skel->state()->SetAnimation(0, info.m_animName, info.m_isLoop);
        return;
    }
}
