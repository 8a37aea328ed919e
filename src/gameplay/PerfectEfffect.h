#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SkeletonAnimation;
}

// The burst shown at a lane's hit point on a Perfect; the streak picks one of four
// animations. Created per Perfect and destroyed 0.5 s later.
class PerfectEfffect : public engine::Component {
public:
    std::string _perfect1 = "perfect1";
    std::string _perfect2 = "perfect2";
    std::string _perfect3 = "perfect3";
    std::string _perfect4 = "perfect4";
    engine::Ref<engine::SkeletonAnimation> _skeleton;

    void OnPlay(int32_t perfectIndex);
    // The animation name a streak plays.
    const std::string& AnimationFor(int32_t perfectIndex) const;
};
