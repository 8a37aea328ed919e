/*
 * Turns a posed skeleton into coloured triangles. Vector shapes become an outline, which is cut
 * into fill triangles and widened into a stroke; these meshes are baked in attachment space, so
 * that a frame normally only transforms them. Append then walks the slots from back to front,
 * finds each one's attachment through the skin, and adds a batch moved by attachment, bone and
 * object transforms. Image attachments skip baking and become a textured quad.
 */
#include "engine/skeleton/SkeletonGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace ShapeTessellator {

namespace {

constexpr int kCircleSegments = 40;
constexpr int kCornerSegments = 8;

// Adds segments + 1 points, as both ends are included. A full turn in 40 segments gives 41 points,
// the last on top of the first, which is why Outline drops it for circles and ellipses.
void Arc(std::vector<Vector2>& out, Vector2 c, float rx, float ry, float fromRad, float toRad, int segments) {
    for (int i = 0; i <= segments; ++i) {
        const float t = fromRad + (toRad - fromRad) * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({c.x + rx * std::cos(t), c.y + ry * std::sin(t)});
    }
}

// Shoelace sum, with j trailing i and starting at the last point to close the ring. Positive means
// counter-clockwise, with y up.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
    return a * 0.5f;
}

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Needs a counter-clockwise triangle. Points on an edge count as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

std::vector<Vector2> Outline(const Attachment& a) {
    std::vector<Vector2> out;
    const float hw = a.width * 0.5f, hh = a.height * 0.5f;
    switch (a.type) {
        case AttachmentType::Rect:
        case AttachmentType::Image: out = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}; break;
        case AttachmentType::RoundedRect: {
            // The radius can't exceed half the shorter side. A 4 by 2 shape with radius 3 gets
            // min(2, 1) = 1, so its short ends become half circles.
            const float r = std::clamp(a.radius, 0.f, std::min(hw, hh));
            const float pi = Mathf::PI;
            Arc(out, {hw - r, -hh + r}, r, r, -pi / 2, 0, kCornerSegments);
            Arc(out, {hw - r, hh - r}, r, r, 0, pi / 2, kCornerSegments);
            Arc(out, {-hw + r, hh - r}, r, r, pi / 2, pi, kCornerSegments);
            Arc(out, {-hw + r, -hh + r}, r, r, pi, 1.5f * pi, kCornerSegments);
            break;
        }
        case AttachmentType::Circle:
            Arc(out, {0, 0}, a.radius, a.radius, 0, 2 * Mathf::PI, kCircleSegments);
            out.pop_back();
            break;
        case AttachmentType::Ellipse:
            Arc(out, {0, 0}, hw, hh, 0, 2 * Mathf::PI, kCircleSegments);
            out.pop_back();
            break;
        case AttachmentType::Polygon:
        case AttachmentType::Polyline: out = a.points; break;
    }
    return out;
}

// Ear clipping: cuts off one convex corner at a time until three points are left, and returns
// indices into `polygon`, three per triangle. For the square 0, 1, 2, 3 the first ear is (3, 0,
// 1), and the remaining 1, 2, 3 make the second triangle. Fewer than three points give an empty
// result.
std::vector<int> Triangulate(const std::vector<Vector2>& polygon) {
    std::vector<int> tris;
    const int n = static_cast<int>(polygon.size());
    if (n < 3) return tris;
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = i;
    // The convexity and inside tests below assume counter-clockwise order, so a clockwise polygon
    // is walked backwards. Only the index list is reversed; the indices still refer to the
    // caller's points.
    if (SignedArea(polygon) < 0) std::reverse(idx.begin(), idx.end());
    auto P = [&](int i) { return polygon[static_cast<size_t>(i)]; };
    int guard = 0;
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        const int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i) {
            const int ia = idx[static_cast<size_t>((i + m - 1) % m)], ib = idx[static_cast<size_t>(i)],
                      ic = idx[static_cast<size_t>((i + 1) % m)];
            if (Cross(P(ia), P(ib), P(ic)) <= 1e-9f) continue;  // reflex or flat
            bool inside = false;
            // Another corner inside the candidate ear means the cut would cross the polygon's
            // outline, so this ear has to wait.
            for (int k : idx)
                if (k != ia && k != ib && k != ic && InTriangle(P(k), P(ia), P(ib), P(ic))) {
                    inside = true;
                    break;
                }
            if (inside) continue;
            tris.insert(tris.end(), {ia, ib, ic});
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple: fan the rest rather than drop it
    }
    // After a normal run three indices remain and this adds the last triangle.
    for (size_t i = 1; i + 1 < idx.size(); ++i) tris.insert(tris.end(), {idx[0], idx[i], idx[i + 1]});
    return tris;
}

// Offsets every point to both sides by half the width, then joins neighbouring pairs with two
// triangles per segment. Neighbouring segments share their offset points, so joints have no gaps.
// Fewer than two points or a width of zero or less gives no triangles.
std::vector<Vector2> Stroke(const std::vector<Vector2>& line, float width, bool closed) {
    std::vector<Vector2> out;
    const size_t n = line.size();
    if (n < 2 || width <= 0) return out;
    const float h = width * 0.5f;
    auto normalOf = [](Vector2 a, Vector2 b) {
        const Vector2 d = (b - a).Normalized();
        return Vector2{-d.y, d.x};
    };
    std::vector<Vector2> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        const bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        const Vector2 p = line[i];
        const Vector2 prev = line[(i + n - 1) % n], next = line[(i + 1) % n];
        Vector2 nrm;
        float scale = 1;
        if (hasPrev && hasNext) {
            const Vector2 n1 = normalOf(prev, p), n2 = normalOf(p, next);
            nrm = (n1 + n2).Normalized();
            // c is the cosine of half the turn, and dividing by it keeps the stroke's full width
            // through the corner. At a right-angle turn c is about 0.707, so a stroke of width 2
            // moves its corner points by about 1.414 instead of 1.
            const float c = Vector2::Dot(nrm, n1);
            scale = c > 0.25f ? 1.f / c : 4.f;  // miter, limited on sharp turns
            if (nrm.SqrMagnitude() == 0) nrm = n1;
        } else {
            nrm = hasNext ? normalOf(p, next) : normalOf(prev, p);
        }
        left[i] = p + nrm * (h * scale);
        right[i] = p - nrm * (h * scale);
    }
    // A closed line has one more segment, from the last point back to the first: four points give
    // 24 vertices when closed and 18 when open.
    const size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        const size_t j = (i + 1) % n;
        out.insert(out.end(), {left[i], right[i], right[j], left[i], right[j], left[j]});
    }
    return out;
}

void Bake(Attachment& a) {
    a.fillMesh.clear();
    a.strokeMesh.clear();
    if (a.type != AttachmentType::Image) {
        const std::vector<Vector2> outline = Outline(a);
        // Every shape but an open polyline is treated as a ring; an open one gets a stroke but no
        // fill.
        const bool closedShape = a.type != AttachmentType::Polyline || a.closed;
        if (closedShape && a.fill.a > 0)
            for (int k : Triangulate(outline)) a.fillMesh.push_back(outline[static_cast<size_t>(k)]);
        if (a.stroke.a > 0 && a.strokeWidth > 0) a.strokeMesh = Stroke(outline, a.strokeWidth, closedShape);
    }
    a.baked = true;
}

}  // namespace ShapeTessellator

// With no vertices it returns false and leaves min and max as they were, so callers must check the
// result first.
bool SkeletonGeometry::Bounds(Vector2& min, Vector2& max) const {
    bool any = false;
    for (const auto& b : batches)
        for (const auto& v : b.vertices) {
            if (!any) {
                min = max = v.position;
                any = true;
            }
            min = {std::min(min.x, v.position.x), std::min(min.y, v.position.y)};
            max = {std::max(max.x, v.position.x), std::max(max.y, v.position.y)};
        }
    return any;
}

// Adds to the existing batches without clearing them. Batches follow slot order, so later ones
// belong in front.
void SkeletonGeometry::Append(const Skeleton& skeleton, const Affine2& toWorld) {
    const auto& slots = skeleton.slots();
    for (size_t si = 0; si < slots.size(); ++si) {
        const Slot& slot = slots[si];
        const Attachment* a = skeleton.GetAttachment(static_cast<int>(si), slot.attachment);
        if (!a) continue;
        const Color tint = skeleton.color * slot.color;
        if (tint.a <= 0) continue;
        // Applied from right to left: attachment space to bone, bone to skeleton, skeleton to
        // world.
        const Affine2 m = toWorld * skeleton.bones()[static_cast<size_t>(slot.data->bone)].world *
                          Affine2::FromTRS(a->x, a->y, a->rotation, a->scaleX, a->scaleY);
        if (a->type == AttachmentType::Image) {
            const std::vector<Vector2> outline = ShapeTessellator::Outline(*a);
            SkeletonBatch batch;
            batch.image = a->image;
            batch.blend = slot.data->blend;
            const Color c = tint * a->fill;
            // Matches Outline's corner order, starting at the bottom left. v is 1 along the bottom
            // edge and 0 along the top, so the image's first row ends up on top.
            const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            // SkeletonAnimation::Draw measures the image from the first three vertices, so they
            // must stay corners 0, 1 and 2.
            for (int k : {0, 1, 2, 0, 2, 3})
                batch.vertices.push_back({m.Apply(outline[static_cast<size_t>(k)]), c, uv[k]});
            batches.push_back(std::move(batch));
            continue;
        }

        // Hand-made data (tests, tools) may not be baked; files always are.
        Attachment local;
        // The shared data is const, so the meshes go into a copy, made again on each call. `local`
        // is declared outside this block because `a` points to it until the batch is built.
        if (!a->baked) {
            local = *a;
            ShapeTessellator::Bake(local);
            a = &local;
        }
        SkeletonBatch batch;
        batch.blend = slot.data->blend;
        batch.vertices.reserve(a->fillMesh.size() + a->strokeMesh.size());
        const Color fill = tint * a->fill, stroke = tint * a->stroke;
        for (Vector2 p : a->fillMesh) batch.vertices.push_back({m.Apply(p), fill, {}});
        for (Vector2 p : a->strokeMesh) batch.vertices.push_back({m.Apply(p), stroke, {}});
        // A shape with neither a visible fill nor a stroke has empty meshes and adds no batch.
        if (!batch.vertices.empty()) batches.push_back(std::move(batch));
    }
}

}  // namespace engine
