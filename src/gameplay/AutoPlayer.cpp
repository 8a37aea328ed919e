/*
 * Plays the game by itself: each frame it first answers the revive and double-reward popups, then
 * works both lanes, pressing and releasing the same input handles the hub holds. A press is timed
 * from an obstacle's distance to the hit point and its speed, shifted by an error kept per spawn
 * serial. Each lane carries its own press state between frames, so one lane can hold while the
 * other taps.
 */
#include "gameplay/AutoPlayer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "gameplay/GameManager.h"
#include "gameplay/InputHandle.h"
#include "gameplay/Obstacle.h"
#include "gameplay/ObstacleHold.h"
#include "gameplay/UIHub.h"
#include "ui/popups/CompletePopup.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/RevivePopup.h"

// The error is drawn once per serial and remembered, because Step asks again every frame and a
// fresh draw would move the press moment each time.
float AutoPlayer::ErrorFor(uint64_t serial) {
    auto it = m_errors.find(serial);
    if (it != m_errors.end()) return it->second;
    const float e = mode == Mode::Sloppy ? std::uniform_real_distribution<float>(-sloppySec, sloppySec)(m_rng) : 0.f;
    m_errors.emplace(serial, e);
    return e;
}

namespace {

// Long enough for a popup's buttons to scale in, as a player waits to see them.
constexpr float kTapAfterSec = 0.5f;
// An x2 offer whose ad gives no answer stops holding the report after this.
constexpr float kX2GiveUpSec = 40.f;

}  // namespace

int32_t AutoPlayer::adsWatched() const {
    const GameManager* gm = GameManager::Instance();
    // Revives come from the game's own count, not from the taps made here.
    return (gm ? gm->m_stats.revives : 0) + (m_x2Watched ? 1 : 0);
}

bool AutoPlayer::AwaitingAd() const {
    if (offers != Offers::X2 || m_x2Watched || m_resultSec > kX2GiveUpSec) return false;
    if (engine::SceneManager::FindObjectOfType<NoticationPopup>()) return false;
    // Before the tap this holds only until 2 s (0.5 * 4) on the result timer, so an offer that
    // never shows its button does not block; after it, until the give-up time.
    return m_x2Tapped || m_resultSec < kTapAfterSec * 4;
}

void AutoPlayer::TakeOffers() {
    if (offers == Offers::Revive && m_revivesTaken < kMaxRevives) {
        RevivePopup* revive = engine::SceneManager::FindObjectOfType<RevivePopup>();
        // The instance id limits this to one tap per popup, even if it stays up for several
        // frames.
        if (revive && revive->GetInstanceID() != m_lastRevivePopup) {
            engine::Transform* button = revive->_btnRevive.Get();
            if (!button || button->localScale().x >= 0.99f) {
                m_lastRevivePopup = revive->GetInstanceID();
                ++m_revivesTaken;
                revive->OnRevive();
            }
        }
    }
    CompletePopup* result = engine::SceneManager::FindObjectOfType<CompletePopup>();
    if (!result) return;
    // A negative timer means no result has been seen; the first sighting sets 0. Unscaled time
    // keeps it running when the game's time scale is 0.
    m_resultSec = m_resultSec < 0 ? 0 : m_resultSec + engine::Time::unscaledDeltaTime();
    if (offers != Offers::X2) return;
    engine::GameObject* x2 = result->_btnRewardX2.Get();
    if (!m_x2Tapped && x2 && x2->activeInHierarchy() && m_resultSec >= kTapAfterSec) {
        m_x2Tapped = true;
        result->OnX2Reward();
    } else if (m_x2Tapped && (!x2 || !x2->activeSelf())) {
        m_x2Watched = true;
    }
}

void AutoPlayer::Update() {
    // Runs before the Miss check, so offers are taken even when no notes are pressed.
    TakeOffers();
    GameManager* gm = GameManager::Instance();
    if (!gm || mode == Mode::Miss) return;
    UIHub* hub = gm->m_uiHub.Get();
    if (!hub) return;
    Step(*gm, LineIndex::LeftLine, hub->m_inputLeft.Get(), m_left);
    Step(*gm, LineIndex::RightLine, hub->m_inputRight.Get(), m_right);
    if (m_errors.size() > 4096) {
        m_errors.clear();
        m_pressed.clear();
    }
}

void AutoPlayer::Step(GameManager& gm, LineIndex lane, InputHandle* input, Lane& state) {
    if (!input) return;
    const float dt = engine::Time::deltaTime();
    // Release what the last frame pressed: a tap at once, a hold when it has lasted.
    if (state.down) {
        state.heldSec += dt;
        // With a 1 s hold and 0.1 s frames, release comes once heldSec reaches 1.1. A tap ends on
        // the next frame.
        const bool holdOver = !state.holding || !input->m_isPress || state.heldSec >= state.holdSec + dt;
        if (holdOver) {
            input->OnUp();
            state = {};
        } else {
            return;
        }
    }
    if (!gm.IsCanTouch()) return;
    const engine::Vector3 hit = gm.GetPosHit(lane);
    const float tapSpeed = gm.GetDistancePerSecond();
    const float holdSpeed = (gm.PathLength() - 2.f) / GameConfig::SPEED_OBSTACLE_MOVE;
    for (auto& ref : gm.LaneList(lane)) {
        Obstacle* o = ref.Get();
        if (!o || o->IsDie() || o->isColPlatform || m_pressed.count(o->m_spawnSerial)) continue;
        const engine::Vector3 p = o->transform()->position();
        // Only the straight approach onto the hit point counts.
        if (std::fabs(p.x - hit.x) > 1e-3f) continue;
        const bool isHold = dynamic_cast<ObstacleHold*>(o) != nullptr;
        const float speed = isHold ? holdSpeed : tapSpeed;
        if (speed <= 0) continue;
        // At 6 units a second, 3 units above the hit point gives 0.5 s. A positive error presses
        // late: with 0.03 and a 0.016 s frame, at -0.022 s or below.
        const float timeToCentre = (p.y - hit.y) / speed;
        // Press in the frame closest to the moment (shifted by this obstacle's error).
        if (timeToCentre > -ErrorFor(o->m_spawnSerial) + dt * 0.5f) continue;
        m_pressed[o->m_spawnSerial] = true;
        ++m_presses;
        input->OnDown();
        state.down = true;
        state.holding = isHold;
        state.holdSec = isHold ? o->NoteData().duration : 0.f;
        state.heldSec = 0;
        return;
    }
}
