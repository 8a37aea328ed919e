/*
 * Builds a mask's region as a polygon in world units and tests points against it. Contains
 * rebuilds the polygon on each call, so a changed shape or transform counts at once, and OnEnable
 * and OnDisable keep the list behind All().
 */
#include "engine/render/SpriteMask.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Geometry.h"

namespace engine {

std::vector<Vector2> SpriteMask::WorldPolygon() const {
    std::vector<Vector2> local;
    switch (m_shape) {
        case Shape::SpriteRect: {
            if (!m_sprite) return {};
            Vector2 s = m_sprite->size(), p = m_sprite->pivot();
            float x0 = -p.x * s.x, y0 = -p.y * s.y;
            local = {{x0, y0}, {x0 + s.x, y0}, {x0 + s.x, y0 + s.y}, {x0, y0 + s.y}};
            break;
        }
        case Shape::Rectangle: local = geometry::RoundedRect(m_size, 0, 1); break;
        case Shape::Circle:
            for (int i = 0; i < 48; ++i) {
                float a = static_cast<float>(i) / 48.f * 2.f * Mathf::PI;
                local.push_back({m_radius * std::cos(a), m_radius * std::sin(a)});
            }
            break;
        case Shape::Polygon: local = m_points; break;
    }
    std::vector<Vector2> world;
    world.reserve(local.size());
    for (auto p : local) world.push_back(transform()->TransformPoint(p));
    // A mirroring transform or clockwise input reverses the winding, and the sign test in Contains
    // depends on counter-clockwise order.
    if (world.size() >= 3) geometry::MakeCounterClockwise(world);
    return world;
}

bool SpriteMask::Contains(Vector2 world) const {
    auto poly = WorldPolygon();
    if (poly.size() < 3) return false;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
        // A negative cross product puts the point to the right of edge a-b, hence outside. A point
        // exactly on an edge gives 0 and counts as inside.
        if ((b.x - a.x) * (world.y - a.y) - (b.y - a.y) * (world.x - a.x) < 0) return false;
    }
    return true;
}

void SpriteMask::OnEnable() { S().all.push_back(this); }
void SpriteMask::OnDisable() { std::erase(S().all, this); }

}  // namespace engine
