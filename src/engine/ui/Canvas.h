#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// The root of a UI tree in screen space. It scales from a 1080 x 1920 reference layout to
// the play field (blending the width and height ratios by matchWidthOrHeight, in log
// space), lays out its children each frame and draws them in hierarchy order (later
// siblings on top). Overlay canvases draw after every camera, by sortingOrder;
// ScreenSpaceCamera canvases sort among the world renderers of their camera by sorting
// layer and order. A canvas under another canvas lays out as a child and only sorts on its
// own when overrideSorting is set. A component; it needs a RectTransform, added if missing.
class Canvas : public Component {
public:
    RenderMode renderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode m) { m_renderMode = m; }
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* c);
    const std::string& sortingLayerName() const { return m_sortingLayerName; }
    void SetSortingLayerName(std::string n) { m_sortingLayerName = std::move(n); }
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int o) { m_sortingOrder = o; }
    bool overrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool v) { m_overrideSorting = v; }

    Vector2 referenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vector2 r) { m_referenceResolution = r; }
    float matchWidthOrHeight() const { return m_match; }
    void SetMatchWidthOrHeight(float m) { m_match = Mathf::Clamp01(m); }
    // Play-field pixels per canvas unit, for the current play-field size.
    float scaleFactor() const;
    // Sprite pixels per canvas unit at 1:1 (SetNativeSize).
    static constexpr float kReferencePixelsPerUnit = 100.f;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;

    // Sizes the root canvas to the play field and lays out every canvas now.
    static void ForceUpdateCanvases();
    // Enabled canvases on active objects, in the order they were enabled.
    static const std::vector<Canvas*>& All() { return S().all; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Layout of this canvas's tree (root canvases only; nested ones are laid out with it).
    void UpdateLayout();
    uint64_t enableSequence() const { return m_sequence; }

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    ObjectId m_camera;
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    Vector2 m_referenceResolution{1080, 1920};
    float m_match = 0.5f;
    uint64_t m_sequence = 0;
    struct State {
        std::vector<Canvas*> all;
        uint64_t nextSequence = 1;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
