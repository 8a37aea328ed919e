#include "gameplay/PowerBullet.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/GameManager.h"
#include "gameplay/Obstacle.h"

namespace {
// The obstacles' own trigger circles.
constexpr float kObstacleRadius = 0.5f;
}

void PowerBullet::Start() {
    m_startRadius = _radius;
    m_elapsed = 0;
    KillTouched();
}

void PowerBullet::Update() {
    m_elapsed += engine::Time::deltaTime();
    const float t = _duration > 0 ? std::min(m_elapsed / _duration, 1.f) : 1.f;
    _radius = m_startRadius + (18.f - m_startRadius) * t;
    if (auto* ring = m_ring.Get()) ring->SetRing(_radius, ring->thickness());
    KillTouched();
    if (t >= 1.f) engine::Destroy(gameObject());
}

// Every live obstacle is in a lane list, so the lists are the set the circle can touch.
void PowerBullet::KillTouched() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const engine::Vector2 center = transform()->position();
    for (LineIndex lane : {LineIndex::LeftLine, LineIndex::RightLine}) {
        std::vector<engine::Ref<Obstacle>> snapshot = gm->LaneList(lane);
        for (auto& ref : snapshot) {
            Obstacle* o = ref.Get();
            if (!o || !o->gameObject()->activeInHierarchy() || o->IsDie()) continue;
            const float reach = _radius + kObstacleRadius;
            if ((engine::Vector2(o->transform()->position()) - center).SqrMagnitude() <= reach * reach) o->OnKill();
        }
    }
}
