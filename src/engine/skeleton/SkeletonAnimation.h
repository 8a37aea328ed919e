#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonGeometry.h"

namespace engine {

// The scene component that animates and draws one skeleton: every frame it advances its
// AnimationState by the scaled frame time x timeScale, poses the skeleton and hands its
// triangles to the renderer. Lives on its scene object; the skeleton and state live with it.
class SkeletonAnimation : public Component {
public:
    SkeletonAnimation() = default;
    // `path` is under the assets folder, e.g. "skeletons/player.json" (SkeletonDataCache).
    explicit SkeletonAnimation(const std::string& path);
    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data);

    // False (and the previous skeleton kept) when the file cannot be read.
    bool Initialize(const std::string& path);
    void Initialize(std::shared_ptr<const SkeletonData> data);
    bool valid() const { return m_skeleton != nullptr; }

    Skeleton* skeleton() const { return m_skeleton.get(); }
    AnimationState* state() const { return m_state.get(); }
    // The animation of track 0's current entry, or "" when the track is empty.
    std::string AnimationName() const;

    // Multiplies the state's own time scale.
    float timeScale = 1;

    // Sets the skin, resets slots to the setup pose and poses once (time 0).
    bool SetSkin(const std::string& name);
    // Advances by dt (already scaled) and poses the skeleton.
    void Step(float dt);

    // Drawing: layer name and order inside it, as for sprites; `color` tints everything.
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // Skeleton-space triangles, in draw order, transformed to world space.
    void BuildWorldGeometry(SkeletonGeometry& out) const;

    void Update() override;

private:
    std::unique_ptr<Skeleton> m_skeleton;
    std::unique_ptr<AnimationState> m_state;
};

}  // namespace engine
