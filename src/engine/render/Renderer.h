#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

class DrawContext;

// How a renderer treats the sprite masks of the scene.
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// An axis-aligned box in world units.
struct Bounds {
    Vector3 center;
    Vector3 size;
    Vector3 min() const { return center - size * 0.5f; }
    Vector3 max() const { return center + size * 0.5f; }
    Vector3 extents() const { return size * 0.5f; }
};

// Base of everything drawn in world space (sprites, lines, particles, text, meshes): its
// sorting layer, order in layer, mask interaction and render layer. Enabled renderers on
// active objects are listed for the frame's draw in the order they were enabled; the
// SceneRenderer sorts them. Lives as a component of its object.
class Renderer : public Component {
public:
    const std::string& sortingLayerName() const { return m_sortingLayerName; }
    void SetSortingLayerName(std::string name) { m_sortingLayerName = std::move(name); }
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    // The layer's position in SortingLayer's order.
    int sortingLayerValue() const;

    SpriteMaskInteraction maskInteraction() const { return m_maskInteraction; }
    void SetMaskInteraction(SpriteMaskInteraction m) { m_maskInteraction = m; }

    // Render layer 0..31; a camera draws a renderer when its cullingMask has this bit.
    int renderLayer() const { return m_renderLayer; }
    void SetRenderLayer(int layer) { m_renderLayer = layer & 31; }
    // The layer of what only an overlay camera draws (a scene-transition cover): cameras
    // leave it out of their mask unless told.
    static constexpr int kOverlayRenderLayer = 31;

    // Drawn only at this graphics quality level (QualitySettings) or above; below it, it
    // still updates, unseen. 0: always.
    int minQualityLevel() const { return m_minQualityLevel; }
    void SetMinQualityLevel(int level) { m_minQualityLevel = level; }

    // World-space bounds of what it draws (zero size when it draws nothing).
    virtual Bounds bounds() const;
    // Appends this frame's triangles. Drawing reads, never writes scene state.
    virtual void Draw(DrawContext& ctx) const = 0;

    void OnEnable() final;
    void OnDisable() final;

    // Every enabled renderer on an active object, in the order they were enabled.
    static const std::vector<Renderer*>& All() { return S().all; }
    uint64_t enableSequence() const { return m_sequence; }

protected:
    // Hooks for derived classes (OnEnable / OnDisable keep the list in step).
    virtual void OnRendererEnable() {}
    virtual void OnRendererDisable() {}

private:
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
    SpriteMaskInteraction m_maskInteraction = SpriteMaskInteraction::None;
    int m_renderLayer = 0;
    int m_minQualityLevel = 0;
    uint64_t m_sequence = 0;
    int32_t m_listIndex = -1;
    struct State {
        std::vector<Renderer*> all;
        uint64_t nextSequence = 1;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
