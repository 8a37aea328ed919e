#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D;

// Mixed into a component that wants to hear about trigger contacts of the colliders on
// its object: `class Obstacle : public Component, public TriggerReceiver2D`. Physics2D
// calls every enabled receiver on both objects of a pair in the fixed step where the two
// colliders begin to overlap (Enter) and where they stop (Exit).
class TriggerReceiver2D {
public:
    virtual ~TriggerReceiver2D() = default;
    virtual void OnTriggerEnter2D(Collider2D* other) = 0;
    virtual void OnTriggerExit2D(Collider2D*) {}
};

// The world shape of a collider for one fixed step: a circle, or a convex quad (a box
// after its object's rotation and scale).
struct Shape2D {
    bool circle = true;
    Vector2 center;
    float radius = 0;
    Vector2 corners[4];
    Vector2 min, max;  // bounding box
};

// Base of the 2D trigger colliders. A pair of colliders on different objects reports
// contacts when at least one of them is a trigger (there is no collision response: two
// solid colliders pass through each other silently). Colliders of inactive objects and
// disabled colliders are ignored. Owned by its GameObject; registered with Physics2D
// for its whole life.
class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    Vector2 offset() const { return m_offset; }
    void SetOffset(Vector2 offset) { m_offset = offset; }
    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger) { m_isTrigger = trigger; }

    virtual Shape2D WorldShape() const = 0;

private:
    Vector2 m_offset;
    bool m_isTrigger = true;
};

}  // namespace engine
