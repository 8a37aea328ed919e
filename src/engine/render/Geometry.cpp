/*
 * Clips textured polygons against edges and convex masks, and builds and triangulates outlines.
 * The clipping rests on one sign test: Cross is positive for a point left of a directed edge, so a
 * counter-clockwise mask has its interior on the left of each edge. ClipInside narrows a polygon
 * edge by edge, ClipOutside collects what each edge removes, and Fan turns convex pieces into
 * triangles.
 */
#include "engine/render/Geometry.h"

#include <cmath>

namespace engine::geometry {

namespace {
// Twice the signed area of triangle a, b, p: (0,0), (1,0), (0,1) gives 1.
float Cross(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

WorldVertex Lerp(const WorldVertex& p, const WorldVertex& q, float t) {
    return {Vector2::Lerp(p.position, q.position, t), Vector2::Lerp(p.uv, q.uv, t), Color::Lerp(p.color, q.color, t)};
}
}  // namespace

Polygon ClipHalfPlane(const Polygon& poly, Vector2 a, Vector2 b, bool keepLeft) {
    Polygon out;
    const size_t n = poly.size();
    if (n == 0) return out;
    out.reserve(n + 2);
    for (size_t i = 0; i < n; ++i) {
        const WorldVertex& p = poly[i];
        const WorldVertex& q = poly[(i + 1) % n];
        float dp = Cross(a, b, p.position), dq = Cross(a, b, q.position);
        if (!keepLeft) {
            dp = -dp;
            dq = -dq;
        }
        bool pin = dp >= 0, qin = dq >= 0;
        if (pin) out.push_back(p);
        // Exactly one end is negative here, so the divisor cannot be zero. With dp = 3 and dq = -1
        // the crossing lies at t = 0.75.
        if (pin != qin) out.push_back(Lerp(p, q, dp / (dp - dq)));
    }
    // A polygon wholly on the dropped side leaves no points. One that merely touches the edge with
    // a corner still returns coinciding points of zero area.
    return out.size() >= 3 ? out : Polygon{};
}

Polygon ClipInside(const Polygon& poly, const std::vector<Vector2>& mask) {
    Polygon cur = poly;
    for (size_t i = 0; i < mask.size() && !cur.empty(); ++i)
        cur = ClipHalfPlane(cur, mask[i], mask[(i + 1) % mask.size()], true);
    return cur;
}

std::vector<Polygon> ClipOutside(const Polygon& poly, const std::vector<Vector2>& mask) {
    std::vector<Polygon> pieces;
    Polygon rest = poly;
    for (size_t i = 0; i < mask.size() && !rest.empty(); ++i) {
        Vector2 a = mask[i], b = mask[(i + 1) % mask.size()];
        // Only the part kept by this edge goes on to the next, so the pieces do not overlap. A
        // square mask within a larger square yields four pieces, and the covered remainder is
        // dropped.
        Polygon outside = ClipHalfPlane(rest, a, b, false);
        if (!outside.empty()) pieces.push_back(std::move(outside));
        rest = ClipHalfPlane(rest, a, b, true);
    }
    return pieces;
}

void Fan(const Polygon& poly, std::vector<WorldVertex>& out) {
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        out.push_back(poly[0]);
        out.push_back(poly[i]);
        out.push_back(poly[i + 1]);
    }
}

float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

void MakeCounterClockwise(std::vector<Vector2>& points) {
    if (SignedArea(points) < 0) std::reverse(points.begin(), points.end());
}

std::vector<int> Triangulate(const std::vector<Vector2>& points) {
    std::vector<int> out;
    const int n = static_cast<int>(points.size());
    if (n < 3) return out;
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = i;
    // Reversing the indices instead of the points gives a counter-clockwise walk while the results
    // still refer to the caller's order.
    if (SignedArea(points) < 0) std::reverse(idx.begin(), idx.end());
    auto P = [&](int i) { return points[static_cast<size_t>(i)]; };
    int guard = 0;
    // Each pass cuts off one corner or stops. For a counter-clockwise square the first cut is {3,
    // 0, 1}, and the remaining {1, 2, 3} is added after the loop.
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        const size_t m = idx.size();
        for (size_t i = 0; i < m; ++i) {
            int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            Vector2 a = P(ia), b = P(ib), c = P(ic);
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                int k = idx[j];
                if (k == ia || k == ib || k == ic) continue;
                Vector2 p = P(k);
                // A point on the triangle's border also blocks the cut, not just one strictly
                // inside.
                if (Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0) empty = false;
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate outline: draw what was found
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

std::vector<Vector2> RoundedRect(Vector2 size, float radius, int segmentsPerCorner) {
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    float r = std::clamp(radius, 0.f, std::min(hx, hy));
    std::vector<Vector2> out;
    if (r <= 0) return {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    const Vector2 centres[4] = {{hx - r, -hy + r}, {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}};
    for (int c = 0; c < 4; ++c) {
        float start = -90.f + 90.f * static_cast<float>(c);
        // Both ends of each arc are included, so 8 segments per corner give 4 * 9 = 36 points.
        // segmentsPerCorner must be at least 1, as it divides the angle.
        for (int s = 0; s <= segmentsPerCorner; ++s) {
            float ang = (start + 90.f * static_cast<float>(s) / static_cast<float>(segmentsPerCorner)) * Mathf::Deg2Rad;
            out.push_back({centres[c].x + r * std::cos(ang), centres[c].y + r * std::sin(ang)});
        }
    }
    return out;
}

int CircleSegments(float radiusPx) {
    int n = std::clamp(static_cast<int>(std::ceil(radiusPx * 0.6f)), 12, 96);
    // Rounds up to a multiple of 4: radius 42 gives ceil(25.2) = 26, then 28.
    return (n + 3) / 4 * 4;
}

}  // namespace engine::geometry
