#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonGeometry.h"

namespace engine {

// The scene component that animates and draws one skeleton: every frame it advances its
// AnimationState by the scaled frame time x timeScale and poses the skeleton; as a Renderer
// it hands the posed triangles to the render layer (sorting layer and order as for sprites;
// additive slots draw with normal blending there). Lives on its scene object; the skeleton
// and state live with it.
class SkeletonAnimation : public Renderer {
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

    // The posed triangles in draw order, in world space.
    void BuildWorldGeometry(SkeletonGeometry& out) const;

    Bounds bounds() const override;
    void Draw(DrawContext& ctx) const override;
    void Update() override;

private:
    Affine2 ToWorld() const;
    mutable SkeletonGeometry m_geometry;  // reused frame to frame
    // Every image its skins can show, held so the draw list's texture pointers stay valid
    // and the backend keeps their rasters while this skeleton lives.
    std::map<std::string, std::shared_ptr<Texture>> m_images;
    std::unique_ptr<Skeleton> m_skeleton;
    std::unique_ptr<AnimationState> m_state;
};

}  // namespace engine
