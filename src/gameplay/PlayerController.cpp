/*
 * Decides which animation the character plays and moves it between its origin, the struck lane and
 * the hold positions. Requests pass through Play to PlayerSkelHandle, while movement runs in
 * m_myTween. The start sequence and the power animation each raise a flag, and while Busy() sees
 * either one, attacks, holds, idles, win and lose are ignored. Delayed calls lower the flags
 * again, and GameOver clears them directly. Attacks need an owner; double attacks, holds and the
 * return to the centre also need its level to be playing.
 */
#include "gameplay/PlayerController.h"

#include "common/GameObjectHelper.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerSkelHandle.h"

void PlayerController::Awake() {
    TSingleton<PlayerController>::Awake();
    m_trans = transform();
    if (!m_playerSkelHandle) m_playerSkelHandle = GetComponent<PlayerSkelHandle>();
    if (!m_playerSkelHandle) m_playerSkelHandle = gameObject()->GetComponentInChildren<PlayerSkelHandle>(true);
}

void PlayerController::Start() {
    TakeOrigin();
    m_mySeq = engine::Tweens::NewSequence();
}

// Every return to the centre and the height of a hold are measured from this position, so it must
// be taken before the character is moved.
void PlayerController::TakeOrigin() {
    m_trans = transform();
    m_posOrigin = m_trans->position();
    m_originTaken = true;
}

GameManager* PlayerController::owner() const { return m_gameManager.Get(); }

void PlayerController::SetOwner(GameManager* g) {
    m_gameManager = g;
    // The owner may call in before this object's Start: stand where the scene put it.
    if (!m_originTaken) TakeOrigin();
}

bool PlayerController::OwnerPlaying() const {
    const GameManager* g = m_gameManager.Get();
    return g && g->GetGameState() == GameState::Playing;
}

void PlayerController::Play(PlayerAnimState state) {
    if (!m_playerSkelHandle) m_playerSkelHandle = GetComponent<PlayerSkelHandle>();
    if (m_playerSkelHandle) m_playerSkelHandle->PlayStateAnim(state);
}

void PlayerController::StandAtOrigin() {
    // The tween goes first, or it would carry the character away from the origin again.
    m_myTween.Kill();
    m_trans->SetPosition(m_posOrigin);
}

void PlayerController::PlayAnimStart() {
    if (_preIdleing) return;
    // Stays set until the second delay of PlayPreIle or GameOver clears it; PlayAnimStart alone
    // never lowers it.
    _preIdleing = true;
    Play(PlayerAnimState::IdleStart);
}

// Ends the start sequence in two steps: Pre_Idle after 1.5 s, then Idle 0.5 s later. Other
// animations are accepted again 2 s after the call.
void PlayerController::PlayPreIle() {
    // The delayed calls hold a Ref instead of this, so they can tell when the controller is gone
    // and do nothing.
    engine::Ref<PlayerController> self(this);
    GameObjectHelper::DelayCall(gameObject(), kPreIdleDelaySec, [self] {
        PlayerController* p = self.Get();
        if (!p) return;
        p->Play(PlayerAnimState::Pre_Idle);
        GameObjectHelper::DelayCall(p->gameObject(), kIdleAfterPreIdleSec, [self] {
            PlayerController* q = self.Get();
            if (!q) return;
            q->_preIdleing = false;
            q->Play(PlayerAnimState::Idle);
        });
    });
}

void PlayerController::PlayAnimIdle() {
    if (Busy()) return;
    StandAtOrigin();
    Play(PlayerAnimState::Idle);
}

void PlayerController::PlayAnimPower() {
    // Tests only the start sequence, not Busy(), so power may be asked for again while it is
    // running.
    if (_preIdleing) return;
    _isPower = true;
    StandAtOrigin();
    Play(PlayerAnimState::Power);
    engine::Ref<PlayerController> self(this);
    GameObjectHelper::DelayCall(gameObject(), kPowerSec, [self] {
        if (PlayerController* p = self.Get()) p->_isPower = false;
    });
}

void PlayerController::PlayAnimWin() {
    if (Busy()) return;
    StandAtOrigin();
    Play(PlayerAnimState::Win);
}

void PlayerController::PlayAnimLose() {
    if (Busy()) return;
    StandAtOrigin();
    const GameManager* g = m_gameManager.Get();
    // Every line other than the right one, and a missing owner, gives the left version.
    Play(g && g->LineCurrent() == LineIndex::RightLine ? PlayerAnimState::LoseRight : PlayerAnimState::LoseLeft);
}

void PlayerController::AttackLeft(PlayerAnimState State) { Attack(State, true); }
void PlayerController::AttackRight(PlayerAnimState State) { Attack(State, false); }

void PlayerController::Attack(PlayerAnimState State, bool left) {
    GameManager* g = m_gameManager.Get();
    if (Busy() || !g || !m_playerSkelHandle) return;
    Play(State);
    // During an unfinished hold the character is left where it stands instead of snapping back.
    if (g->IsDoneHold()) m_trans->SetPosition(m_posOrigin);
    // Without the scene setting an attack is only an animation, with no step towards the lane.
    if (!m_isMoveAttack) return;
    engine::Vector3 target = left ? g->PosMoveHandLeft() : g->PosMoveHandRight();
    target.z = 0;
    engine::Transform* trans = m_trans;
    const float originY = m_posOrigin.y;
    // Steps to the hand position in 0.1 s, then returns in height only; x stays at the struck lane
    // until another call moves the character.
    m_myTween = engine::Tweens::Move(m_trans, target, kMoveSec).OnComplete([trans, originY] {
        engine::Tweens::MoveY(trans, originY, kMoveSec);
    });
}

void PlayerController::AttackDouble() {
    if (Busy() || !OwnerPlaying()) return;
    m_myTween.Kill();
    // No tween is started for a character already at its origin.
    if (m_trans->position() != m_posOrigin) m_myTween = engine::Tweens::Move(m_trans, m_posOrigin, kMoveSec);
    Play(PlayerAnimState::AttackDouble);
}

void PlayerController::MoveHold(LineIndex Line) {
    if (Line == LineIndex::RightLine)
        HoldRight();
    else if (Line == LineIndex::LeftLine)
        HoldLeft();
    else
        MoveCenter();
}

void PlayerController::HoldLeft() { Hold(true); }
void PlayerController::HoldRight() { Hold(false); }

void PlayerController::Hold(bool left) {
    if (Busy() || !OwnerPlaying()) return;
    // The owner is used unchecked here because OwnerPlaying() has just found it non-null.
    const float hitX = m_gameManager.Get()->GetPosHit(left ? LineIndex::LeftLine : LineIndex::RightLine).x;
    // The lane gives x and the origin gives the height: an origin at y = 2 puts the hold at 3.2.
    const engine::Vector3 target{hitX, m_posOrigin.y + kHoldRise, 0};
    // Repeated calls for the same lane end here once the character has arrived.
    if (m_trans->position() == target) return;
    m_myTween.Kill();
    Play(left ? PlayerAnimState::HoldLeft : PlayerAnimState::HoldRight);
    m_myTween = engine::Tweens::Move(m_trans, target, kMoveSec);
}

void PlayerController::MoveCenter() {
    if (Busy() || !OwnerPlaying()) return;
    m_myTween.Kill();
    m_mySeq.Kill();
    // Already in the centre: the current animation goes on and Idle is not forced.
    if (m_trans->position() == m_posOrigin) return;
    m_myTween = engine::Tweens::Move(m_trans, m_posOrigin, kMoveSec);
    Play(PlayerAnimState::Idle);
}

void PlayerController::PlayIdleLeft() {
    if (!Busy()) Play(PlayerAnimState::IdleLeftGuitar);
}

void PlayerController::PlayIdleRight() {
    if (!Busy()) Play(PlayerAnimState::IdleRightGuitar);
}

// Works even while Busy(), as it calls Play directly. Both flags are cleared here so that later
// requests are not blocked, whatever became of the pending delays.
void PlayerController::GameOver() {
    GameObjectHelper::KillTweens(gameObject());
    m_myTween.Kill();
    Play(PlayerAnimState::Idle);
    _preIdleing = false;
    _isPower = false;
    m_trans->SetPosition(m_posOrigin);
}
