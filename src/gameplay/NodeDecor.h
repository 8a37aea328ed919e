#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class SpriteRenderer;
}

// One blinking dot on a hold note's body. Pooled ("NodeDecor"); a hold takes its dots at
// spawn and returns them when it ends.
class NodeDecor : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> m_spriteRenderer;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { StopAnim(); }
    void SetSprite(engine::SpritePtr sprite);
    void StopAnim();
    void SetAlpha(float alpha);
    void SetMaskOutside(bool outside);
};
