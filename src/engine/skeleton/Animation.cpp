/*
 * Samples keyed timelines at a given time and adds the weighted result to a skeleton's bones and
 * slots. Apply finds the keys around the time, eases between them with the earlier key's curve,
 * and adds the difference from the setup pose times alpha. Because it adds to the current values,
 * the skeleton must be back in its setup pose before the first Apply of a frame; attachments are
 * overwritten instead.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace {

// One axis of a cubic bezier that runs from 0 to 1; the term for the first end point is zero and
// left out.
float BezierAxis(float t, float p1, float p2) {
    const float u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// Index of the last key at or before `time` (0 when time is before the first).
size_t KeyAt(const std::vector<Timeline::Key>& keys, float time) {
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Timeline::Key& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// Interpolated values of a numeric timeline at `time`.
void Sample(const Timeline& tl, float time, float out[4]) {
    const auto& keys = tl.keys;
    const size_t i = KeyAt(keys, time);
    const auto& a = keys[i];
    // Holds the first key's value before it and the last key's value after it. The keys must not
    // be empty, which Apply checks.
    if (i + 1 >= keys.size() || time <= a.time) {
        std::copy(a.v, a.v + 4, out);
        return;
    }
    const auto& b = keys[i + 1];
    const float span = b.time - a.time;
    // Keys at times 1 and 3 sampled at 1.5 give a fraction of 0.25; a linear curve from 10 to 30
    // then yields 15.
    const float f = a.curve.Evaluate(span > 0 ? (time - a.time) / span : 1.f);
    for (int k = 0; k < 4; ++k) out[k] = a.v[k] + (b.v[k] - a.v[k]) * f;
}

}  // namespace

float Curve::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    switch (type) {
        case Type::Linear: return t;
        case Type::Stepped: return t >= 1.f ? 1.f : 0.f;
        case Type::Bezier: break;
    }
    // x(s) is monotonic for control x in [0, 1]: bisect for s with x(s) = t, then read y.
    float lo = 0, hi = 1, s = t;
    // With cx1 = 0, cx2 = 1 and t = 0.25 the first x is about 0.156, too small, so lo becomes 0.25
    // and s moves to 0.625.
    for (int iter = 0; iter < 30; ++iter) {
        const float x = BezierAxis(s, cx1, cx2);
        if (std::fabs(x - t) < 1e-5f) break;
        (x < t ? lo : hi) = s;
        s = (lo + hi) * 0.5f;
    }
    return BezierAxis(s, cy1, cy2);
}

Animation::Animation(std::string name, std::vector<Timeline> timelines, float duration)
    : m_name(std::move(name)), m_timelines(std::move(timelines)), m_duration(duration) {}

void Animation::Apply(Skeleton& skeleton, float time, float alpha) const {
    auto& bones = skeleton.bones();
    auto& slots = skeleton.slots();
    for (const auto& tl : m_timelines) {
        if (tl.keys.empty()) continue;
        if (tl.kind == Timeline::Kind::Attachment) {
            // In an even cross-fade of 0.5 and 0.5 both animations pass this test, and the one
            // applied last wins.
            if (alpha < 0.5f || tl.target < 0 || tl.target >= static_cast<int>(slots.size())) continue;
            const auto& key = tl.keys[KeyAt(tl.keys, time)];
            if (time < key.time) continue;  // before the first key: the setup attachment stays
            slots[static_cast<size_t>(tl.target)].attachment = key.name;
            continue;
        }
        float v[4];
        Sample(tl, time, v);
        if (tl.kind == Timeline::Kind::Color) {
            if (tl.target < 0 || tl.target >= static_cast<int>(slots.size())) continue;
            auto& slot = slots[static_cast<size_t>(tl.target)];
            const Color setup = slot.data->color;
            slot.color.r += (v[0] - setup.r) * alpha;
            slot.color.g += (v[1] - setup.g) * alpha;
            slot.color.b += (v[2] - setup.b) * alpha;
            slot.color.a += (v[3] - setup.a) * alpha;
            continue;
        }
        if (tl.target < 0 || tl.target >= static_cast<int>(bones.size())) continue;
        auto& bone = bones[static_cast<size_t>(tl.target)];
        switch (tl.kind) {
            case Timeline::Kind::Rotate: bone.rotation += v[0] * alpha; break;
            case Timeline::Kind::Translate:
                bone.x += v[0] * alpha;
                bone.y += v[1] * alpha;
                break;
            case Timeline::Kind::Scale:
                // A setup scale of 2 with a key of 1.5 and alpha 0.5 adds 2 x 0.5 x 0.5 = 0.5; a
                // key of 1 adds nothing.
                bone.scaleX += bone.data->scaleX * (v[0] - 1) * alpha;
                bone.scaleY += bone.data->scaleY * (v[1] - 1) * alpha;
                break;
            default: break;
        }
    }
}

}  // namespace engine
