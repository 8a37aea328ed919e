/*
 * Mirrors the game's score on screen by polling it in Update, and plays the short one-off effects
 * of a level. m_score is the last value drawn, so text and pulse are touched only on a change;
 * ResetMe clears that value and the effects for a new run.
 */
#include "gameplay/UIHub.h"

#include <string>

#include "common/GameObjectHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "gameplay/InputHandle.h"

void UIHub::Start() {
    if (!m_rectScore && m_tmpScore) m_rectScore = m_tmpScore->transform();
    if (auto* rect = m_rectScore.Get()) m_posOrigin = rect->localPosition();
}

void UIHub::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm || m_score == gm->Score()) return;
    m_score = gm->Score();
    if (auto* text = m_tmpScore.Get()) text->SetText(std::to_string(m_score));
    if (auto* rect = m_rectScore.Get()) {
        rect->SetLocalPosition(m_posOrigin);
        // A score change within the 0.3 seconds of the last pulse (0.15 out, 0.15 back) would
        // otherwise start from an enlarged scale and settle there.
        m_myTweener.Kill();
        rect->SetLocalScale({1, 1, 1});
        m_myTweener = engine::Tweens::Scale(rect, 1.4f, 0.15f)
                          .SetEase(engine::Ease::InBack)
                          .SetLoops(2, engine::LoopType::Yoyo)
                          .SetTarget(rect);
    }
}

void UIHub::ResetMe() {
    if (auto* tut = m_tutorialIngame.Get()) tut->SetActive(false);
    if (auto* obj = m_tmpComplete.Get()) {
        engine::Tweens::Kill(obj);
        obj->SetActive(false);
    }
    // Differs from a fresh score of 0, so the next Update draws the 0 too.
    m_score = -1;
    if (auto* in = m_inputLeft.Get()) in->ResetMe();
    if (auto* in = m_inputRight.Get()) in->ResetMe();
    if (auto* img = m_imgDamageFill.Get()) {
        engine::Tweens::Kill(img->gameObject());
        img->gameObject()->SetActive(false);
    }
}

void UIHub::ShowTextComplete() {
    engine::GameObject* obj = m_tmpComplete.Get();
    if (!obj) return;
    obj->SetActive(true);
    obj->transform()->SetLocalScale({0, 0, 0});
    engine::Transform* t = obj->transform();
    // The text is active but at zero size for the half-second wait; t is a bare pointer, used only
    // while ref shows that the object still exists.
    GameObjectHelper::DelayCall(obj, 0.5f, [t, ref = engine::Ref<engine::GameObject>(obj)] {
        if (ref) engine::Tweens::Scale(t, 1.3f, 0.5f).SetEase(engine::Ease::OutElastic).SetTarget(t);
    });
}

void UIHub::ShowDamageFill() {
    engine::Image* img = m_imgDamageFill.Get();
    if (!img) return;
    engine::GameObject* go = img->gameObject();
    go->SetActive(true);
    img->SetColor(img->color().WithAlpha(0));
    engine::Ref<engine::Image> ref(img);
    // Four yoyo loops take the alpha through 0, 1, 0, 1, 0 in one second, so the image is clear
    // again when OnComplete hides it. An odd count would end opaque.
    engine::Tweens::Fade([ref] { return ref ? ref->color() : engine::Color{}; },
                         [ref](engine::Color c) {
                             if (auto* i = ref.Get()) i->SetColor(c);
                         },
                         1.f, 0.25f)
        .SetLoops(4, engine::LoopType::Yoyo)
        .SetId(go)
        .SetTarget(img)
        .OnComplete([ref] {
            if (auto* i = ref.Get()) i->gameObject()->SetActive(false);
        });
}

bool UIHub::CheckDoubleTap() const {
    return m_inputLeft && m_inputRight && m_inputLeft->m_isPressDoubleTap && m_inputRight->m_isPressDoubleTap;
}
