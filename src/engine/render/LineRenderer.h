#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A strip of straight segments through its points (two for a laser between two objects),
// with widths and colours interpolated from start to end. Points are world positions
// unless useWorldSpace is cleared. A component of its object.
class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(m_points.size()); }
    void SetPositionCount(int n) { m_points.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { m_points = std::move(points); }
    const std::vector<Vector3>& positions() const { return m_points; }

    Color startColor() const { return m_startColor; }
    void SetStartColor(Color c) { m_startColor = c; }
    Color endColor() const { return m_endColor; }
    void SetEndColor(Color c) { m_endColor = c; }
    float startWidth() const { return m_startWidth; }
    void SetStartWidth(float w) { m_startWidth = w; }
    float endWidth() const { return m_endWidth; }
    void SetEndWidth(float w) { m_endWidth = w; }
    void SetWidth(float w) { m_startWidth = m_endWidth = w; }
    bool useWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool v) { m_useWorldSpace = v; }

    Bounds bounds() const override;
    void Draw(DrawContext& ctx) const override;

private:
    std::vector<Vector3> m_points{Vector3{}, Vector3{}};
    Color m_startColor = Color::white(), m_endColor = Color::white();
    float m_startWidth = 0.1f, m_endWidth = 0.1f;
    bool m_useWorldSpace = true;
};

}  // namespace engine
