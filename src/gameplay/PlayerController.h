#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "gameplay/GameConfig.h"
#include "gameplay/PlayerAnimState.h"
#include "services/TSingleton.h"

class GameManager;
class PlayerSkelHandle;

// The guitar player at the centre of the play field: which animation plays when (start
// sequence, attacks, holds, power, win, lose) and where the character stands. A scene
// singleton on the character's object in the level scene (the scene marks it as its own);
// GameManager sets itself as the owner at start.
class PlayerController : public TSingleton<PlayerController> {
public:
    bool _preIdleing = false;
    bool _isPower = false;
    PlayerSkelHandle* m_playerSkelHandle = nullptr;
    // Scene setting: step towards the struck lane when attacking.
    bool m_isMoveAttack = false;

    void SetOwner(GameManager* g);
    void PlayAnimStart();
    void PlayPreIle();
    void PlayAnimIdle();
    void PlayAnimPower();
    void PlayAnimWin();
    void PlayAnimLose();
    void AttackLeft(PlayerAnimState State);
    void AttackRight(PlayerAnimState State);
    void AttackDouble();
    void MoveHold(LineIndex Line);
    void HoldLeft();
    void HoldRight();
    void MoveCenter();
    void PlayIdleLeft();
    void PlayIdleRight();
    void GameOver();

    engine::Vector3 posOrigin() const { return m_posOrigin; }
    GameManager* owner() const;

    static constexpr float kMoveSec = 0.1f;
    static constexpr float kHoldRise = 1.2f;
    static constexpr float kPreIdleDelaySec = 1.5f;
    static constexpr float kIdleAfterPreIdleSec = 0.5f;
    static constexpr float kPowerSec = 1.4f;

    void Awake() override;
    void Start() override;

private:
    bool Busy() const { return _preIdleing || _isPower; }
    // The owner exists and its level is running.
    bool OwnerPlaying() const;
    void Play(PlayerAnimState state);
    void StandAtOrigin();
    void Attack(PlayerAnimState State, bool left);
    void Hold(bool left);
    void TakeOrigin();

    engine::Ref<GameManager> m_gameManager;
    engine::Transform* m_trans = nullptr;
    engine::Vector3 m_posOrigin;
    bool m_originTaken = false;
    engine::Tween m_myTween;
    engine::Sequence m_mySeq;
};
