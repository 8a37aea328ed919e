#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Skeleton;

// How a value moves from one key to the next: straight, held until the next key, or along
// a cubic bezier from (0,0) to (1,1) through (cx1, cy1) and (cx2, cy2) in (time, value).
struct Curve {
    enum class Type { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // Eased fraction for a time fraction in [0, 1].
    float Evaluate(float t) const;
};

// One keyed channel. Values are offsets from the setup pose (rotation and translation in
// degrees / units added to it, scale multiplied with it); slot colours are absolute.
struct Timeline {
    enum class Kind { Rotate, Translate, Scale, Color, Attachment };
    Kind kind = Kind::Rotate;
    int target = 0;  // bone index, or slot index for Color and Attachment
    struct Key {
        float time = 0;
        float v[4] = {0, 0, 0, 0};  // angle | x,y | x,y | r,g,b,a
        std::string name;           // Attachment (empty: hide)
        Curve curve;                // from this key to the next
    };
    std::vector<Key> keys;  // sorted by time
};

// A named set of timelines. Apply blends it into a skeleton that was reset to its setup
// pose: every channel adds alpha x (keyed value - setup value), so applying the outgoing
// animation with 1 - a and the incoming one with a is an exact cross-fade. Attachment keys
// are taken only when alpha is at least one half.
class Animation {
public:
    Animation() = default;
    Animation(std::string name, std::vector<Timeline> timelines, float duration);

    const std::string& name() const { return m_name; }
    float duration() const { return m_duration; }
    const std::vector<Timeline>& timelines() const { return m_timelines; }

    void Apply(Skeleton& skeleton, float time, float alpha) const;

private:
    std::string m_name;
    std::vector<Timeline> m_timelines;
    float m_duration = 0;
};

}  // namespace engine
