#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
class TextRenderer;
class Transform;
}  // namespace engine

enum class TypeTextEffect : int32_t { Perfect = 0, Great = 1, Cool = 2 };

// A judgement word ("PerfectText", "GreatText", "CoolText"): pops up, rises and fades,
// then deactivates back into the pool.
class TextEffectAnim : public engine::Component {
public:
    TypeTextEffect m_type = TypeTextEffect::Perfect;
    engine::Vector3 m_scaleTarget{1, 1, 1};
    engine::Ref<engine::SpriteRenderer> m_spriteRenderer;
    // The word drawn as text when the template has no sprite of it.
    engine::Ref<engine::TextRenderer> m_text;
    engine::Transform* m_trans = nullptr;
    float m_ratioScaleMore = 30;
    float m_speed = 0.25f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetAlpha(float alpha);
    float Alpha() const;
};
