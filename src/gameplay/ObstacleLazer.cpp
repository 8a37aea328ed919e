/*
 * Runs one half of a linked pair of notes. Each half dies on its own hit, and the one hit second
 * closes the pair: it switches off the beam and its friend and starts the shared effect. A
 * platform collision instead spreads to the friend at once. The friend is reached through
 * Friend(), because a pooled half may already be serving another pair.
 */
#include "gameplay/ObstacleLazer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "gameplay/EffectSkelHandle.h"
#include "gameplay/GameManager.h"
#include "gameplay/LazerLine.h"
#include "gameplay/SkeletonHandle.h"

void ObstacleLazer::OnEnable() {
    _isKill = false;
    m_isScary = false;
    m_isDie = false;
    isColPlatform = false;
    m_hitRate = HitRate::None;
    if (auto* head = m_head.Get()) head->SetActive(true);
    SetSorting("Obstacle", 0);
    PlaySkelState(AnimState::Normal);
    m_hitType = HitByType::Double;
    // Drops the link from the previous life; the pair has to be linked again after the object is
    // enabled.
    m_obstacleFriend = nullptr;
    m_friendSerial = 0;
}

// Compares serials as well as the pointer: a friend linked at serial 7 and spawned again as 8
// gives null.
ObstacleLazer* ObstacleLazer::Friend() const {
    ObstacleLazer* f = m_obstacleFriend.Get();
    return f && f->m_spawnSerial == m_friendSerial ? f : nullptr;
}

void ObstacleLazer::OnDisable() {
    m_lazerLine = nullptr;
    BaseDisable();
}

void ObstacleLazer::Update() {
    StepMotion();
    // The step may have left the object inactive, and then there is nothing to check.
    if (gameObject()->activeInHierarchy()) CheckScary();
}

void ObstacleLazer::Hit() {
    Die();
    // The friend may have gone back to the pool since the pair was linked.
    ObstacleLazer* friendHalf = Friend();
    // False on the pair's first hit, as the friend is still alive; the second hit finds it dead
    // and closes the pair.
    if (friendHalf && friendHalf->IsDie()) {
        if (auto* line = m_lazerLine.Get()) line->gameObject()->SetActive(false);
        friendHalf->gameObject()->SetActive(false);
        m_obstacleFriend = nullptr;
        // OnKill sets _isKill before it calls Hit, so a killed pair ends without the double
        // effect.
        if (!_isKill) {
            GameManager* gm = Manager();
            if (EffectSkelHandle* fx = gm ? gm->m_effectSkelDouble.Get() : nullptr) {
                fx->gameObject()->SetActive(true);
                fx->PlayEffect();
            }
        }
    }
}

void ObstacleLazer::Die() {
    if (auto* line = m_lazerLine.Get()) line->Hide();
    m_isDie = true;
    if (auto* head = m_head.Get()) head->SetActive(false);
    ShowEffectHit();
    Obstacle::MoveDownComplete();
}

void ObstacleLazer::ShowEffectHit() { CreateEffect("EffectDoubleHit", m_trans->position()); }

void ObstacleLazer::OnKill() {
    _isKill = true;
    m_hitRate = HitRate::Cool;
    PlayEffectKill();
    Hit();
    MoveDownComplete();
}

void ObstacleLazer::PlayEffectKill() { CreateEffect("FxEnemyExpolosion", m_trans->position()); }

void ObstacleLazer::MoveDownComplete() {
    if (auto* line = m_lazerLine.Get()) {
        line->ResetMe();
        line->gameObject()->SetActive(false);
    }
    Obstacle::MoveDownComplete();
}

void ObstacleLazer::CollisionWithPlatform() {
    if (isColPlatform) return;
    // Set before the friend is told, because the friend calls back here; the early return then
    // ends the mutual call.
    isColPlatform = true;
    if (ObstacleLazer* friendHalf = Friend()) friendHalf->CollisionWithPlatform();
    PlaySkelState(AnimState::Lose);
    SetSorting("UI", 100);
}
