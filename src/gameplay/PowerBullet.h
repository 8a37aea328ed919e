#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"

namespace engine {
class CircleCollider2D;
class SpriteRenderer;
}  // namespace engine

// The power attack: a trigger circle that grows to radius 18 over _duration and kills
// every obstacle it touches, then destroys itself. Made from its template per attack.
class PowerBullet : public engine::Component, public engine::TriggerReceiver2D {
public:
    engine::Ref<engine::CircleCollider2D> _circleCol;
    float _radius = 0.5f;
    float _duration = 0.6f;
    // Shows the circle; follows the radius.
    engine::Ref<engine::SpriteRenderer> m_ring;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    float m_startRadius = 0;
    float m_elapsed = 0;
};
