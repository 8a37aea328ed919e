#pragma once

#include "gameplay/Obstacle.h"

class LazerLine;

// One half of a double-tap pair; linked to the other half (its friend) and the beam when
// the halves are on different lanes. A miss of either half costs the pair one life.
// Pooled ("LazerEnemyLeft", "LazerEnemyRight").
class ObstacleLazer : public Obstacle {
public:
    engine::Ref<engine::GameObject> m_head;
    engine::Ref<LazerLine> m_lazerLine;
    engine::Ref<ObstacleLazer> m_obstacleFriend;
    // The friend's spawn serial when the pair was linked: a pooled half goes on to other
    // pairs, and only the life it was linked in is this half's friend.
    uint64_t m_friendSerial = 0;

    void OnEnable() override;
    void OnDisable() override;
    void MoveDown() override { Obstacle::MoveDown(); }
    void MoveDownComplete() override;
    void Hit() override;
    void ShowEffectHit() override;
    void OnKill() override;
    void PlayEffectKill() override;
    void CheckScary() override { Obstacle::CheckScary(); }
    void CollisionWithPlatform() override;
    void Update() override;
    void Die();
    // The other half of this pair, or null once that half lives on in another pair.
    ObstacleLazer* Friend() const;
};
