#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Nothing };

// An orthographic camera looking down +z from its transform's position: it shows
// 2 * orthographicSize world units of height, and the play field's aspect in width.
// Cameras draw in order of depth (lowest first). Screen points are play-field pixels with
// the origin at the bottom left, y up. A component; `main()` is the first enabled camera
// with isMain set (every camera has it unless cleared, as an overlay camera does).
class Camera : public Component {
public:
    float orthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size) { m_orthographicSize = size; }
    Color backgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(Color c) { m_backgroundColor = c; }
    CameraClearFlags clearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags f) { m_clearFlags = f; }
    float depth() const { return m_depth; }
    void SetDepth(float d) { m_depth = d; }
    // Bit n: draws renderers of render layer n. Default: all but Renderer::kOverlayRenderLayer.
    uint32_t cullingMask() const { return m_cullingMask; }
    void SetCullingMask(uint32_t mask) { m_cullingMask = mask; }
    bool isMain() const { return m_isMain; }
    void SetIsMain(bool value) { m_isMain = value; }

    // Width / height of the play field.
    float aspect() const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z of the result is the camera's z plane distance given in screen.z (0: at z = 0).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Pixels per world unit on the play field.
    float pixelsPerUnit() const;

    static Camera* main();
    static const std::vector<Camera*>& allCameras() { return S().all; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float m_orthographicSize = 5.f;
    Color m_backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    CameraClearFlags m_clearFlags = CameraClearFlags::SolidColor;
    float m_depth = -1.f;
    uint32_t m_cullingMask = 0x7fffffffu;  // every layer but the overlay one (31)
    bool m_isMain = true;
    struct State {
        std::vector<Camera*> all;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
