#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Where the fill starts: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1;
// Radial360 Bottom 0, Right 1, Top 2, Left 3 (as the engine's editors number them).
namespace FillOrigin {
inline constexpr int Left = 0, Right = 1, Bottom = 0, Top = 1;
inline constexpr int Radial360Bottom = 0, Radial360Right = 1, Radial360Top = 2, Radial360Left = 3;
}  // namespace FillOrigin

// A sprite (or, without one, a solid colour) stretched over its rect: simple, nine-slice
// or filled (a fraction of it shown, horizontally, vertically or as a clock wipe).
// SetNativeSize sizes the rect to the sprite's pixels. A UI component.
class Image : public Graphic {
public:
    const SpritePtr& sprite() const { return m_sprite; }
    void SetSprite(SpritePtr s) { m_sprite = std::move(s); }
    // Drawn instead of sprite while set.
    const SpritePtr& overrideSprite() const { return m_override ? m_override : m_sprite; }
    void SetOverrideSprite(SpritePtr s) { m_override = std::move(s); }
    ImageType type() const { return m_type; }
    void SetType(ImageType t) { m_type = t; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m) { m_fillMethod = m; }
    int fillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int o) { m_fillOrigin = o; }
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float f) { m_fillAmount = Mathf::Clamp01(f); }
    bool fillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool v) { m_fillClockwise = v; }
    bool preserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool v) { m_preserveAspect = v; }

    // Rect size := sprite pixels (at 100 pixels per unit, scaled by the sprite's own ppu).
    void SetNativeSize();

    void DrawUI(DrawContext& ctx) const override;

private:
    SpritePtr m_sprite, m_override;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    int m_fillOrigin = 0;
    float m_fillAmount = 1.f;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
};

}  // namespace engine
