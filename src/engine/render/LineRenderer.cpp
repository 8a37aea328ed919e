/*
 * Turns a list of points into one tapered, colour-graded quad per segment, and reports the box
 * they fill. Bounds and drawing both pass the points through the transform when world space is
 * off, so the two agree.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"

namespace engine {

void LineRenderer::SetPosition(int index, Vector3 p) {
    // An index out of range is ignored and does not grow the list; SetPositionCount does that.
    if (index >= 0 && index < positionCount()) m_points[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? m_points[static_cast<size_t>(index)] : Vector3{};
}

Bounds LineRenderer::bounds() const {
    if (m_points.empty()) return Renderer::bounds();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto p : m_points) {
        Vector2 w = m_useWorldSpace ? Vector2(p) : Vector2(transform()->TransformPoint(p));
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    // Half the larger width on either side: a line from (0, 0) to (4, 0) of width 0.2 gives a box
    // of 4.2 by 0.2.
    float pad = std::max(m_startWidth, m_endWidth);
    return {{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, transform()->position().z}, {x1 - x0 + pad, y1 - y0 + pad, 0}};
}

void LineRenderer::Draw(DrawContext& ctx) const {
    const size_t n = m_points.size();
    if (n < 2) return;
    std::vector<Vector2> pts(n);
    for (size_t i = 0; i < n; ++i)
        pts[i] = m_useWorldSpace ? Vector2(m_points[i]) : Vector2(transform()->TransformPoint(m_points[i]));
    // Lengths along the line set where the widths and colours are between start and end.
    std::vector<float> along(n, 0.f);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vector2::Distance(pts[i - 1], pts[i]);
    // Points at distances 0, 1 and 4 get fractions 0, 0.25 and 1. The fallback of 1 avoids
    // dividing by zero when the points coincide.
    const float total = along.back() > 0 ? along.back() : 1.f;
    std::vector<WorldVertex> v;
    for (size_t i = 0; i + 1 < n; ++i) {
        Vector2 dir = (pts[i + 1] - pts[i]).Normalized();
        // Coincident points have no direction, hence no normal to widen along.
        if (dir == Vector2{}) continue;
        Vector2 normal{-dir.y, dir.x};
        float t0 = along[i] / total, t1 = along[i + 1] / total;
        float w0 = Mathf::LerpUnclamped(m_startWidth, m_endWidth, t0) * 0.5f;
        float w1 = Mathf::LerpUnclamped(m_startWidth, m_endWidth, t1) * 0.5f;
        Color c0 = Color::Lerp(m_startColor, m_endColor, t0), c1 = Color::Lerp(m_startColor, m_endColor, t1);
        WorldVertex a{pts[i] + normal * w0, {0, 0}, c0}, b{pts[i + 1] + normal * w1, {1, 0}, c1};
        WorldVertex c{pts[i + 1] - normal * w1, {1, 1}, c1}, d{pts[i] - normal * w0, {0, 1}, c0};
        v.insert(v.end(), {a, b, c, a, c, d});
    }
    ctx.AddTriangles(nullptr, 0, 0, v.data(), v.size(), maskInteraction());
}

}  // namespace engine
