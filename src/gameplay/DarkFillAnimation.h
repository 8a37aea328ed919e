#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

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
    void Update() override;
    void Hide();

private:
    float m_from = 0, m_to = 0, m_time = 0;
    bool m_fading = false, m_hideWhenDone = false;
};
