/*
 * Shows the current Perfect streak as a short pop-up each time the object is activated. OnEnable
 * takes the number from the GameManager, resets the look and starts a sequence that grows, raises
 * and fades the text and then deactivates the object; OnDisable stops it by the object's id.
 */
#include "gameplay/TextEffectXPerfect.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/Tweens.h"
#include "gameplay/GameManager.h"

void TextEffectXPerfect::Awake() {
    m_trans = transform();
    if (!m_tmp) m_tmp = GetComponent<engine::TextRenderer>();
    // Has to be read before OnEnable sets the scale to zero.
    m_scaleOrigin = m_trans->localScale();
    m_scaleTarget = m_scaleOrigin * (1 + 30.f / 100.f);
}

void TextEffectXPerfect::OnEnable() {
    GameManager* gm = GameManager::Instance();
    engine::TextRenderer* text = m_tmp.Get();
    if (m_type == TypeTextEffect::Perfect && gm && text) {
        std::string shown;
        // A streak of 2 shows "X2"; 0 or 1 gives an empty text, though the animation still runs.
        if (gm->PerfectIndex() > 1) shown.append("X").append(std::to_string(gm->PerfectIndex()));
        text->SetText(shown);
    }
    // The last run faded the text to 0, so it must be made opaque before the fade reads its
    // colour.
    if (text) text->SetColor(text->color().WithAlpha(1));
    m_trans->SetLocalScale({0, 0, 0});
    engine::Ref<engine::TextRenderer> ref(text);
    auto fade = engine::Tweens::Fade([ref] { return ref ? ref->color() : engine::Color{}; },
                                     [ref](engine::Color c) {
                                         if (auto* t = ref.Get()) t->SetColor(c);
                                     },
                                     0.f, 0.5f);
    engine::Ref<TextEffectXPerfect> self(this);
    // Takes 0.8 s, as the fade joins the rise. The end height comes from the position at this
    // moment, so place the counter before activating it.
    engine::Tweens::NewSequence()
        .Append(engine::Tweens::Scale(m_trans, 1.f, 0.3f).SetEase(engine::Ease::OutBack))
        .Append(engine::Tweens::MoveY(m_trans, m_trans->position().y + 2.f, 0.5f))
        .Join(fade)
        .AppendCallback([self] {
            if (auto* s = self.Get()) s->gameObject()->SetActive(false);
        })
        .SetId(gameObject())
        .SetTarget(this);
}

void TextEffectXPerfect::OnDisable() { engine::Tweens::Kill(gameObject()); }
