#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/core/World.h"

namespace engine {

// Trigger contacts, checked once per fixed step (App::Frame calls Step): finds the pairs
// of live colliders that overlap, and tells the receivers on both objects about pairs
// that began (OnTriggerEnter2D) or ended (OnTriggerExit2D) since the last step. Static
// and app-wide; colliders register themselves for their lifetime.
class Physics2D {
public:
    static void Step(float fixedDt);
    static bool Overlap(const Shape2D& a, const Shape2D& b);

private:
    friend class Collider2D;
    static void Register(Collider2D* collider);
    static void Unregister(Collider2D* collider);

    struct State {
        std::vector<Collider2D*> colliders;
        std::set<std::pair<uint64_t, uint64_t>> touching;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
    // Pairs that overlapped at the last step, by collider ids (smaller first).
};

}  // namespace engine
