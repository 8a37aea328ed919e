#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

// Base of the components that destroy their object when they are done; whoever made the
// object may ask to hear of it first (Callback).
class AutoDestroyBehaviour : public engine::Component {
public:
    void Callback(std::function<void(engine::GameObject*)> callback) { _callback = std::move(callback); }

protected:
    // Calls back with the object, then destroys it (at the end of the frame).
    void Finish();
    std::function<void(engine::GameObject*)> _callback;
};
