/*
 * Grows a trigger circle from its starting radius to 18 and kills the obstacles that enter it.
 * Start fixes the base radius, Update derives the size from elapsed time and gives it to collider
 * and ring alike, and the trigger callback does the killing.
 */
#include "gameplay/PowerBullet.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/Obstacle.h"

void PowerBullet::Start() {
    if (!_circleCol) _circleCol = GetComponent<engine::CircleCollider2D>();
    m_startRadius = _radius;
    m_elapsed = 0;
    if (auto* col = _circleCol.Get()) col->SetRadius(_radius);
}

void PowerBullet::Update() {
    m_elapsed += engine::Time::deltaTime();
    // A duration of zero or less counts as finished, which also avoids dividing by zero.
    const float t = _duration > 0 ? std::min(m_elapsed / _duration, 1.f) : 1.f;
    // From 0.5 over 0.6 s, 0.3 s gives t = 0.5 and a radius of 9.25.
    _radius = m_startRadius + (18.f - m_startRadius) * t;
    if (auto* col = _circleCol.Get()) col->SetRadius(_radius);
    if (auto* ring = m_ring.Get()) ring->SetRing(_radius, ring->thickness());
    // The last step's contacts come in the fixed steps after this frame's update.
    if (t >= 1.f && m_elapsed >= _duration + engine::Time::kFixedDeltaTime) engine::Destroy(gameObject());
}

void PowerBullet::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    if (Obstacle* o = other->gameObject()->GetComponent<Obstacle>(); o && o->gameObject()->activeInHierarchy())
        o->OnKill();
}
