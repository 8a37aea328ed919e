#include "gameplay/InputHandle.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "gameplay/GameManager.h"
#include "gameplay/LineHitManager.h"
#include "gameplay/PlayerController.h"

void InputHandle::Start() { m_gameManager = GameManager::Instance(); }

GameManager* InputHandle::Manager() {
    if (!m_gameManager) m_gameManager = GameManager::Instance();
    return m_gameManager.Get();
}

bool& InputHandle::LaneHoldFlag(GameManager& gm) const {
    return m_lineIndex == LineIndex::RightLine ? gm.m_isRightHold : gm.m_isLeftHold;
}
float& InputHandle::LaneHoldCounter(GameManager& gm) const {
    return m_lineIndex == LineIndex::RightLine ? gm.m_countTimeRightHold : gm.m_countTimeLeftHold;
}
float InputHandle::LaneHoldDuration(GameManager& gm) const {
    return m_lineIndex == LineIndex::RightLine ? gm.m_timeDurRightHold : gm.m_timeDurLeftHold;
}

void InputHandle::OnDown() {
    GameManager* gm = Manager();
    if (!gm || !gm->IsCanTouch()) return;
    if (m_lineIndex == LineIndex::RightLine)
        gm->CheckRight();
    else if (m_lineIndex == LineIndex::LeftLine)
        gm->CheckLeft();
    m_countTimeCheckDoubleTap = 0;
    m_isHold = false;
    m_isPress = true;
    m_isPressDoubleTap = true;
    m_countTimeHoldDuration = 0;
}

void InputHandle::OnUp() {
    GameManager* gm = Manager();
    if (!gm || !gm->IsCanRelease()) return;
    m_isPress = false;
    LaneHoldCounter(*gm) = 0;
    LaneHoldFlag(*gm) = false;
    const bool wasHold = m_isHold;
    if (m_isHold) {
        m_isHold = false;
        if (PlayerController* player = gm->Player()) player->MoveCenter();
    }
    // The reset stops the hold-end bursts, so it goes before this release's burst starts.
    LineHitManager* lines = gm->m_lineHitManager.Get();
    if (lines) lines->ResetMe();
    if (wasHold && m_countTimeHoldDuration >= gm->CheckTimeHoldRequest(m_lineIndex))
        if (lines) lines->PlayEffectHoldEnd(m_lineIndex);
}

void InputHandle::Update() {
    GameManager* gm = Manager();
    if (!gm) return;
    const float dt = engine::Time::deltaTime();
    if (m_isPress) {
        const bool validLane = m_lineIndex == LineIndex::LeftLine || m_lineIndex == LineIndex::RightLine;
        const bool wasHold = m_isHold;
        m_isHold = validLane && LaneHoldFlag(*gm);
        // The controller's hold timer may end the hold a frame before this press has
        // counted it out (a key pressed during the update pass counts from the next frame):
        // a press still down whose hold ran out has held it to its end.
        const bool ranOut = wasHold && !m_isHold;
        if (m_isHold || ranOut) {
            const float before = m_countTimeHoldDuration;
            m_countTimeHoldDuration += dt;
            const float need = gm->CheckTimeHoldSuccess(m_lineIndex);
            // Within a tenth of a millisecond counts as the end: summed frame times miss it
            // by rounding, and the point due at the very end must not hang on that.
            constexpr float kEndSec = 1e-4f;
            const bool complete = ranOut || m_countTimeHoldDuration >= need - kEndSec;
            // Points for the time held, up to (not at) the hold's end: the same at any frame rate.
            m_countTimeHoldBonus += std::max(0.f, (complete ? need - kEndSec : m_countTimeHoldDuration) - before);
            while (m_countTimeHoldBonus >= kHoldPointSec - 1e-5f) {
                m_countTimeHoldBonus -= kHoldPointSec;
                gm->SetScore(gm->Score() + 1);
            }
            if (complete) {
                m_isPress = false;
                m_isHold = false;
                LaneHoldCounter(*gm) = 0;
                LaneHoldFlag(*gm) = false;
                LineHitManager* lines = gm->m_lineHitManager.Get();
                if (lines) {
                    lines->ResetMe();
                    lines->PlayEffectHoldEnd(m_lineIndex);
                }
                if (PlayerController* player = gm->Player()) player->MoveCenter();
                return;
            }
            if (PlayerController* player = gm->Player()) player->MoveHold(m_lineIndex);
        }
    }
    if (m_isPressDoubleTap) {
        m_countTimeCheckDoubleTap += dt;
        if (m_countTimeCheckDoubleTap > 0.1f) {
            m_countTimeCheckDoubleTap = 0;
            m_isPressDoubleTap = false;
        }
    }
}

void InputHandle::ResetMe() {
    m_isPress = false;
    m_isHold = false;
    m_countTimeHoldDuration = 0;
    m_countTimeHoldBonus = 0;
    m_isPressDoubleTap = false;
    m_countTimeCheckDoubleTap = 0;
}
