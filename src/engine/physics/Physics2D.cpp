/*
 * Finds overlapping collider pairs and turns changes between steps into enter and exit calls. Step
 * takes one shape per live collider, tests the pairs, compares the result with the touching set
 * kept in the world's State, then delivers. The geometry helpers count shapes that merely touch as
 * overlapping. Delivery comes last because receivers can change or destroy the colliders being
 * examined.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

namespace {

// Packs the generation above the index, so generation 2, index 5 becomes 0x200000005. Reusing an
// index under a new generation gives a different key.
uint64_t Key(const Collider2D* c) {
    const ObjectId id = c->GetInstanceID();
    return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Works for either winding: a mirrored object flips its box's corner order.
bool InsideQuad(const Vector2 (&q)[4], Vector2 p) {
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        const float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
        pos = pos || c > 0;
        neg = neg || c < 0;
    }
    // A point on an edge line gives zero, which sets neither flag, so the border counts as inside.
    return !(pos && neg);
}

float SqrDistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len = ab.SqrMagnitude();
    // Clamping keeps the nearest point on the segment: for a (0,0), b (4,0), p (6,3), 24/16 is
    // clamped to 1, giving 4 + 9 = 13. A zero-length segment is measured from a.
    const float t = len > 0 ? std::clamp(Vector2::Dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).SqrMagnitude();
}

bool CircleQuad(const Shape2D& c, const Shape2D& q) {
    // A small circle deep inside the quad reaches no edge, so the edge distances alone would miss
    // it.
    if (InsideQuad(q.corners, c.center)) return true;
    const float r2 = c.radius * c.radius;
    for (int i = 0; i < 4; ++i)
        if (SqrDistanceToSegment(c.center, q.corners[i], q.corners[(i + 1) % 4]) <= r2) return true;
    return false;
}

// Separating axes: the edge normals of both quads.
bool QuadQuad(const Shape2D& a, const Shape2D& b) {
    for (const Shape2D* s : {&a, &b}) {
        for (int i = 0; i < 4; ++i) {
            const Vector2 e = s->corners[(i + 1) % 4] - s->corners[i];
            const Vector2 axis{-e.y, e.x};
            // A zero-length edge has no normal, and projecting on it could never separate
            // anything.
            if (axis.SqrMagnitude() == 0) continue;
            float minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
            for (int k = 0; k < 4; ++k) {
                const float pa = Vector2::Dot(a.corners[k], axis), pb = Vector2::Dot(b.corners[k], axis);
                minA = std::min(minA, pa);
                maxA = std::max(maxA, pa);
                minB = std::min(minB, pb);
                maxB = std::max(maxB, pb);
            }
            // One gap proves the quads apart. The axis needs no normalising, since both ranges are
            // stretched equally.
            if (maxA < minB || maxB < minA) return false;
        }
    }
    return true;
}

bool Live(const Collider2D* c) { return c->isActiveAndEnabled(); }

void Tell(Collider2D* self, Collider2D* other, bool enter) {
    for (TriggerReceiver2D* r : self->gameObject()->GetComponents<TriggerReceiver2D>()) {
        const auto* asComponent = dynamic_cast<const Component*>(r);
        if (asComponent && !asComponent->isActiveAndEnabled()) continue;
        if (enter)
            r->OnTriggerEnter2D(other);
        else
            r->OnTriggerExit2D(other);
    }
}

}  // namespace

bool Physics2D::Overlap(const Shape2D& a, const Shape2D& b) {
    // Cheap bounding box rejection before the exact tests; both shapes must have min and max
    // filled in.
    if (a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y) return false;
    if (a.circle && b.circle) {
        const float r = a.radius + b.radius;
        return (a.center - b.center).SqrMagnitude() <= r * r;
    }
    if (a.circle) return CircleQuad(a, b);
    if (b.circle) return CircleQuad(b, a);
    return QuadQuad(a, b);
}

void Physics2D::Register(Collider2D* collider) { S().colliders.push_back(collider); }

void Physics2D::Unregister(Collider2D* collider) {
    std::erase(S().colliders, collider);
    // The id is still readable here because the Component base outlives the Collider2D destructor
    // body.
    const uint64_t key = Key(collider);
    std::erase_if(S().touching, [key](const auto& p) { return p.first == key || p.second == key; });
}

void Physics2D::Step(float) {
    std::vector<Collider2D*> live;
    std::vector<Shape2D> shapes;
    for (Collider2D* c : S().colliders) {
        if (!Live(c)) continue;
        live.push_back(c);
        // Pushed together with live, so the same index names a collider and its shape.
        shapes.push_back(c->WorldShape());
    }
    std::set<std::pair<uint64_t, uint64_t>> touching;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> began;
    for (size_t i = 0; i < live.size(); ++i) {
        for (size_t j = i + 1; j < live.size(); ++j) {
            Collider2D* a = live[i];
            Collider2D* b = live[j];
            if (a->gameObject() == b->gameObject() || (!a->isTrigger() && !b->isTrigger())) continue;
            if (!Overlap(shapes[i], shapes[j])) continue;
            // minmax returns references to the temporary keys; the spelled-out pair type copies
            // them before they expire. Ordering makes (7,3) and (3,7) one entry.
            const std::pair<uint64_t, uint64_t> key = std::minmax(Key(a), Key(b));
            touching.insert(key);
            if (!S().touching.contains(key)) began.emplace_back(Ref<Collider2D>(a), Ref<Collider2D>(b));
        }
    }
    // Pairs that ended: both still live but apart. A collider that went away ends silently.
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> ended;
    for (const auto& key : S().touching) {
        if (touching.contains(key)) continue;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        for (Collider2D* c : live) {
            if (Key(c) == key.first) a = c;
            if (Key(c) == key.second) b = c;
        }
        if (a && b) ended.emplace_back(Ref<Collider2D>(a), Ref<Collider2D>(b));
    }
    // Stored before delivery, so that a collider destroyed by a receiver is erased from the new
    // set by Unregister.
    S().touching = std::move(touching);
    // Receivers may deactivate or destroy objects: look each pair up again before telling it.
    auto deliver = [](const auto& pairs, bool enter) {
        for (const auto& [ra, rb] : pairs) {
            Collider2D* a = ra.Get();
            Collider2D* b = rb.Get();
            if (!a || !b || !Live(a) || !Live(b)) continue;
            Tell(a, b, enter);
            // The first Tell may have destroyed either collider, leaving the raw pointers
            // dangling.
            a = ra.Get();
            b = rb.Get();
            if (!a || !b || !Live(a) || !Live(b)) continue;
            Tell(b, a, enter);
        }
    };
    // Exits go first: a collider moving from one trigger to another in a single step leaves the
    // old before entering the new.
    deliver(ended, false);
    deliver(began, true);
}

}  // namespace engine
