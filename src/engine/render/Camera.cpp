/*
 * Converts between world units and play-field pixels for an orthographic view, and keeps the list
 * of enabled cameras. Both conversions use one scale taken from the screen height, so they undo
 * each other while camera and screen stay put.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"

namespace engine {

float Camera::aspect() const {
    return static_cast<float>(Graphics::screenWidth()) / static_cast<float>(Graphics::screenHeight());
}

float Camera::pixelsPerUnit() const {
    // Height 720 and size 5 give 720 / 10 = 72. The lower bound keeps a zero or negative size from
    // dividing by zero or flipping the view.
    return static_cast<float>(Graphics::screenHeight()) / (2.f * std::max(1e-4f, m_orthographicSize));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 c = transform()->position();
    float ppu = pixelsPerUnit();
    return {(world.x - c.x) * ppu + Graphics::screenWidth() * 0.5f,
            (world.y - c.y) * ppu + Graphics::screenHeight() * 0.5f, world.z - c.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 c = transform()->position();
    float ppu = pixelsPerUnit();
    return {(screen.x - Graphics::screenWidth() * 0.5f) / ppu + c.x,
            (screen.y - Graphics::screenHeight() * 0.5f) / ppu + c.y, c.z + screen.z};
}

Camera* Camera::main() {
    for (Camera* c : S().all)
        if (c->m_isMain) return c;
    return nullptr;
}

void Camera::OnEnable() { S().all.push_back(this); }

void Camera::OnDisable() { std::erase(S().all, this); }

}  // namespace engine
