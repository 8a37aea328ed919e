/*
 * Pays a score or gem reward when hit and destroys itself, whether hit or missed, where the base
 * class would deactivate for reuse.
 */
#include "gameplay/ObstacleBonus.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalManager.h"
#include "progress/StoredNumber.h"
#include "progress/UserDataHelper.h"
#include "ui/SoundManager.h"

void ObstacleBonus::ShowEffectHit() {
    CreateEffect(_reward._type == ObstacleBonusType::Gem ? "FxHitEnemyBonusGem" : "FxHitEnemyBonusScore",
                 m_trans->position());
}

void ObstacleBonus::Hit() {
    // Pays once only: a second hit on the same object stops here.
    if (m_isDie) return;
    m_isDie = true;
    ShowEffectHit();
    GameManager* gm = Manager();
    if (gm && gm->Global() && gm->Global()->Sound()) gm->Global()->Sound()->PlaySoundEffect("CollectionItem");
    if (_reward._type == ObstacleBonusType::Score) {
        if (gm) gm->SetScore(gm->Score() + _reward._valueBonus);
    } else {
        auto& user = UserDataHelper::UserData();
        // The addition saturates, so a large gem total stops at its limit instead of wrapping.
        user.SetGem(StoredNumber::AddSaturated(user.Gem(), _reward._valueBonus));
    }
    if (gm) gm->RemoveFromLane(this, Line());
    engine::Destroy(gameObject());
}

// Reached when the fall ends unhit; it pays nothing.
void ObstacleBonus::MoveDownComplete() {
    if (GameManager* gm = Manager()) gm->RemoveFromLane(this, Line());
    m_myTweener.Kill();
    engine::Destroy(gameObject());
}
