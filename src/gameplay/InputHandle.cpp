#include "gameplay/InputHandle.h"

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
    m_isPress = true;
    m_isPressDoubleTap = true;
    m_countTimeHoldDuration = 0;
}

void InputHandle::OnUp() {
    GameManager* gm = Manager();
    if (!gm || !gm->IsCanTouch()) return;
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
        m_isHold = validLane && LaneHoldFlag(*gm);
        if (m_isHold) {
            m_countTimeHoldDuration += dt;
            if (m_countTimeHoldDuration >= gm->CheckTimeHoldSuccess(m_lineIndex)) {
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
            m_countTimeHoldBonus += dt;
            if (m_countTimeHoldBonus > 0.1f) {
                m_countTimeHoldBonus = 0;
                gm->SetScore(gm->Score() + 1);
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
