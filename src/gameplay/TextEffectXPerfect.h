#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "gameplay/TextEffectAnim.h"

namespace engine {
class TextRenderer;
class Transform;
}  // namespace engine

// The Perfect streak counter ("X2", "X3", ...): pops up, rises and fades, then goes back
// to rest inactive. TextEffectManager holds a few; they live with the scene.
class TextEffectXPerfect : public engine::Component {
public:
    TypeTextEffect m_type = TypeTextEffect::Perfect;
    engine::Ref<engine::TextRenderer> m_tmp;
    engine::Transform* m_trans = nullptr;
    engine::Vector3 m_scaleOrigin{1, 1, 1};
    engine::Vector3 m_scaleTarget{1, 1, 1};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
