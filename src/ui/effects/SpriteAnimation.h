#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

// A flip-book: shows `listSprite` in turn, `time` seconds (scaled) each, looping, from
// the first each time the object is shown.
class SpriteAnimation : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> spriteRender;
    std::vector<engine::SpritePtr> listSprite;
    float time = 0.1f;
    int m_length = 0;
    float timeCount = 0.f;
    int current = 0;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Show();
};
