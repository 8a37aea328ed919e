#pragma once

namespace engine {

// Trigger contacts, checked once per fixed step (App::Frame calls Step).
class Physics2D {
public:
    static void Step(float fixedDt);
};

}  // namespace engine
