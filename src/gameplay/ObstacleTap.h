#pragma once

#include "gameplay/Obstacle.h"

// A tap note's obstacle. Pooled ("Obstacle0", "Obstacle1", "ObstacleNew*").
class ObstacleTap : public Obstacle {
public:
    engine::Ref<engine::GameObject> m_head;

    void OnEnable() override;
    void MoveDown() override { Obstacle::MoveDown(); }
    void Hit() override;
    void CollisionWithPlatform() override;
};
