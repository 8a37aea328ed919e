#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class SpriteRenderer;
}

// The dark overlay over the play field after a game over: fades in to half opacity when
// shown, fades out and hides on Hide(). One in the "Game" scene.
class DarkFillAnimation : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> m_sprRenderer;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Hide();

private:
    engine::Tween FadeTo(float alpha);
};
