/*
 * Plays the character's skeleton animations from its list and puts on the skin of the guitar in
 * use. PlayStateAnim turns a state into an animation name, and PlayAnim starts it with the speed
 * and looping of its entry. Listeners on the skeleton keep m_animIsRunning up to date, and Update
 * uses it to move from a finished attack to an idle. Listeners and the guitar event are dropped on
 * disable and taken up again on enable, but only after Start has run once.
 */
#include "gameplay/PlayerSkelHandle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "gameplay/EventHanlder.h"
#include "progress/UserDataHelper.h"

namespace {
constexpr float kDefaultMixSec = 0.1f;
}  // namespace

void PlayerSkelHandle::Awake() {
    if (!m_skel) m_skel = GetComponent<engine::SkeletonAnimation>();
    if (!m_skel) m_skel = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
    // Covers the time up to the first disable; OnEnable adds the handler only once m_started is
    // set, so the first enable does not add it twice.
    EventHanlder::onGhitarChanged().Add(this, &PlayerSkelHandle::OnGhitarChanged);
}

void PlayerSkelHandle::Start() {
    Subscribe();
    if (m_skel && m_skel->valid()) m_skel->state()->defaultMix = kDefaultMixSec;
    // Applies the guitar already chosen, since the event only reports later changes.
    OnGhitarChanged(UserDataHelper::UserData().GetGhitarUsing());
    m_started = true;
}

void PlayerSkelHandle::OnEnable() {
    // Start subscribes the first time; a character disabled and enabled again must keep
    // hearing its animation events, or every attack would be cut to one frame.
    if (m_started) {
        EventHanlder::onGhitarChanged().Add(this, &PlayerSkelHandle::OnGhitarChanged);
        Subscribe();
    }
}

void PlayerSkelHandle::OnDisable() {
    EventHanlder::onGhitarChanged().Remove(this, &PlayerSkelHandle::OnGhitarChanged);
    Unsubscribe();
}

void PlayerSkelHandle::OnDestroy() {
    EventHanlder::onGhitarChanged().Remove(this, &PlayerSkelHandle::OnGhitarChanged);
    // Harmless after OnDisable: the ids are zero by then, so no listener is removed twice.
    Unsubscribe();
}

void PlayerSkelHandle::Subscribe() {
    // A non-zero first id means the listeners are in place, so calling this again adds no second
    // set.
    if (!m_skel || !m_skel->valid() || m_listenerIds[0]) return;
    auto* state = m_skel->state();
    // The callbacks capture this, so they must be removed before the component goes away;
    // OnDisable and OnDestroy both do that.
    m_listenerIds[0] =
        state->AddListener(engine::TrackEventType::Start, [this](engine::TrackEntry&) { m_animIsRunning = true; });
    m_listenerIds[1] =
        state->AddListener(engine::TrackEventType::Complete, [this](engine::TrackEntry&) { m_animIsRunning = false; });
    m_listenerIds[2] = state->AddListener(engine::TrackEventType::End, [](engine::TrackEntry&) {});
}

void PlayerSkelHandle::Unsubscribe() {
    if (!m_skel || !m_skel->valid()) return;
    for (int& id : m_listenerIds) {
        if (id) m_skel->state()->RemoveListener(id);
        // Zeroing the id is what lets Subscribe add the listeners again.
        id = 0;
    }
}

// Uses the first entry for the state. With no entry, both m_animState and the running animation
// stay as they are.
void PlayerSkelHandle::PlayStateAnim(PlayerAnimState State) {
    for (const auto& info : m_listPlayerAnimInfo)
        if (info.m_animState == State) {
            // Recorded before PlayAnim, so GetHitTypeByState follows the requested state even when
            // that animation is already current.
            m_animState = State;
            PlayAnim(info.m_animName);
            return;
        }
}

void PlayerSkelHandle::PlayAnim(const std::string& StateAnim) {
    if (!m_skel || !m_skel->valid()) return;
    const PlayerAnimInfo* entry = nullptr;
    // Searches again by name, so if two entries share an animation, the first one supplies speed
    // and looping for both.
    for (const auto& info : m_listPlayerAnimInfo)
        if (info.m_animName == StateAnim) {
            entry = &info;
            break;
        }
    if (!entry) return;
    if (m_skel->AnimationName() == StateAnim) return;  // a running animation is not restarted
    auto* state = m_skel->state();
    // Track 0 is emptied before the new animation is set, so no earlier entry is left on it.
    state->SetEmptyAnimation(0, 0);
    state->ClearTrack(0);
    m_skel->timeScale = entry->m_timeScale;
    state->SetAnimation(0, entry->m_animName, entry->m_isLoop);
}

void PlayerSkelHandle::Update() {
    // While an animation runs, nothing is replaced; an attack gives way to an idle only after its
    // Complete event.
    if (!m_skel || !m_skel->valid() || m_animIsRunning) return;
    const std::string name = m_skel->AnimationName();
    // Guitar attacks settle into the idle of their own side, the other attacks into the common
    // Idle. The names must match the skeleton's exactly; any other animation is left alone.
    if (name == "Attack_Left_Guitar") {
        PlayStateAnim(PlayerAnimState::IdleLeftGuitar);
    } else if (name == "Attack_Right_Guitar") {
        PlayStateAnim(PlayerAnimState::IdleRightGuitar);
    } else if (name == "Attack_Right_Hand" || name == "Attack_Left_Hand" || name == "Attack_Right_Kick" ||
               name == "Attack_Left_Kick" || name == "Attack_Double" || name == "Attack_Left" ||
               name == "Attack_Right") {
        PlayStateAnim(PlayerAnimState::Idle);
    }
}

// Groups left and right versions into one hit type. AttackDouble, AttackLeft and AttackRight fall
// to the default and give Invalid.
HitByType PlayerSkelHandle::GetHitTypeByState() const {
    switch (m_animState) {
        case PlayerAnimState::AttackLeftGuitar:
        case PlayerAnimState::AttackRightGuitar: return HitByType::Guitar;
        case PlayerAnimState::AttackLeftHand:
        case PlayerAnimState::AttackRightHand: return HitByType::Hand;
        case PlayerAnimState::AttackRightKick:
        case PlayerAnimState::AttackLeftKick: return HitByType::Kick;
        case PlayerAnimState::HoldLeft:
        case PlayerAnimState::HoldRight: return HitByType::Hold;
        default: return HitByType::Invalid;
    }
}

// By value: the event hub's handler signature.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void PlayerSkelHandle::OnGhitarChanged(GhitarItemInfoPtr info) { ApplyGhitarId(info ? info->Id() : 1); }

// Ids count from 1 and skins from 0. With three skins, id 1 gives index 0, while id 5 is held to
// index 2 and id 0 to index 0. The empty list is refused first, as the upper bound would otherwise
// be -1.
void PlayerSkelHandle::ApplyGhitarId(int id) {
    if (!m_skel || !m_skel->valid() || skins.empty()) return;
    const int index = std::clamp(id - 1, 0, static_cast<int>(skins.size()) - 1);
    m_skel->SetSkin(skins[static_cast<size_t>(index)]);
}
