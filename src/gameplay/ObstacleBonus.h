#pragma once

#include "gameplay/Obstacle.h"
#include "gameplay/ObstacleBonusData.h"

// A reward pick-up that stands in for a tap note inside the bonus window: hitting it (or
// the power attack) pays score or gems. Made from its template for one use and destroyed
// after it, never pooled.
class ObstacleBonus : public Obstacle {
public:
    ObstacleBonusData _reward;

    void OnEnable() override { isBonus = true; }
    void OnDisable() override { BaseDisable(); }
    void Hit() override;
    void ShowEffectHit() override;
    void MoveDownComplete() override;
};
