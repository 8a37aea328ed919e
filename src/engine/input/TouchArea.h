#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/EventHandlers.h"
#include "engine/core/World.h"

namespace engine {

// A region of the world that catches pointers the UI did not take: a box or a circle in
// its object's local units, placed by its transform. Pointer down / up / click / enter /
// exit go to the handler interfaces of the components of its object (EventHandlers.h);
// down and up also to the onPointerDown / onPointerUp callbacks. When areas overlap, the one nearest the camera (smaller z)
// wins, then the one enabled last. A component of its object.
class TouchArea : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Shape { Box, Circle };

    Shape shape() const { return m_shape; }
    void SetBox(Vector2 size, Vector2 offset = {}) {
        m_shape = Shape::Box;
        m_size = size;
        m_offset = offset;
    }
    void SetCircle(float radius, Vector2 offset = {}) {
        m_shape = Shape::Circle;
        m_radius = radius;
        m_offset = offset;
    }
    Vector2 size() const { return m_size; }
    float radius() const { return m_radius; }
    Vector2 offset() const { return m_offset; }

    bool ContainsWorldPoint(Vector2 world) const;

    std::function<void(PointerEventData&)> onPointerDown;
    std::function<void(PointerEventData&)> onPointerUp;

    void OnPointerDown(PointerEventData& e) override {
        if (onPointerDown) onPointerDown(e);
    }
    void OnPointerUp(PointerEventData& e) override {
        if (onPointerUp) onPointerUp(e);
    }

    static const std::vector<TouchArea*>& All() { return S().all; }
    void OnEnable() override;
    void OnDisable() override;

private:
    Shape m_shape = Shape::Box;
    Vector2 m_size{1, 1};
    float m_radius = 0.5f;
    Vector2 m_offset;
    struct State {
        std::vector<TouchArea*> all;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
