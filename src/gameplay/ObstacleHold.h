#pragma once

#include <vector>

#include "gameplay/Obstacle.h"

namespace engine {
class SpriteRenderer;
}
class NodeDecor;

// A long note: a head that comes straight down onto the hit point, a body as long as the
// note lasts, dotted, and a tail; once hit, the part past the hit line is masked away and
// the level's hold is done when the tail passes the hit point. Pooled ("Obstacle2").
class ObstacleHold : public Obstacle {
public:
    engine::Ref<engine::SpriteRenderer> _releaseNode;
    engine::Ref<engine::GameObject> m_objHead;
    engine::Ref<engine::SpriteRenderer> m_rearSpriteRenderer;
    engine::Ref<engine::GameObject> m_releaseNode;
    engine::Ref<engine::SpriteRenderer> m_releaseNodeSpriteRenderer;
    engine::Ref<engine::GameObject> m_lose;
    engine::Ref<engine::GameObject> m_rearLose;
    engine::Ref<engine::GameObject> m_releaseNodeLose;
    engine::Ref<engine::Transform> m_transReleaseNodeHolder;
    std::vector<engine::Ref<NodeDecor>> m_listNodeDecor;
    float m_countTimeAnimDie = 0;

    void OnEnable() override;
    void MoveDown() override;
    void MoveDownComplete() override;
    void Hit() override;
    void OnKill() override;
    void Force() override {}
    void SetupSizeForRear() override;
    void Update() override;
    void CheckScary() override {}
    void CollisionWithPlatform() override;
    void Retire() override;

private:
    void ReturnDots();
    void SetMasked(bool outside);
    float TailY() const;
    bool m_dotsVisible = true;
};
