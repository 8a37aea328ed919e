/*
 * Fades a sprite's alpha by tweens tied to its game object. Enabling starts from clear and goes to
 * half; Hide goes back to zero and then deactivates the object. Both go through FadeTo.
 */
#include "gameplay/DarkFillAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

void DarkFillAnimation::Awake() {
    if (!m_sprRenderer) m_sprRenderer = GetComponent<engine::SpriteRenderer>();
}

// Kills the running fade first, so a fade in and a fade out never pull on the same colour. The
// callbacks hold a Ref, which tests empty once the renderer is gone.
engine::Tween DarkFillAnimation::FadeTo(float alpha) {
    engine::Tweens::Kill(gameObject());
    engine::Ref<engine::SpriteRenderer> ref = m_sprRenderer;
    return engine::Tweens::Fade([ref] { return ref ? ref->color() : engine::Color{}; },
                                [ref](engine::Color c) {
                                    if (auto* r = ref.Get()) r->SetColor(c);
                                },
                                alpha, 0.3f)
        .SetId(gameObject())
        .SetTarget(this);
}

void DarkFillAnimation::OnEnable() {
    if (auto* r = m_sprRenderer.Get()) r->SetColor(r->color().WithAlpha(0));
    FadeTo(0.5f);
}

void DarkFillAnimation::OnDisable() { engine::Tweens::Kill(gameObject()); }

void DarkFillAnimation::Hide() {
    if (!gameObject()->activeInHierarchy()) return;
    engine::Ref<engine::GameObject> go(gameObject());
    FadeTo(0).OnComplete([go] {
        if (auto* g = go.Get()) g->SetActive(false);
    });
}
