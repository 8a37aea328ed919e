/*
 * Runs the offer of one more life through to one of its three endings. InitPopup starts two
 * clocks: Ticker, which changes the digits, and the fill's tween, whose completion calls Expire
 * and so decides the loss. OnRevive asks for the video without stopping either clock, and Update
 * watches for play that went on by other means. Each ending sets m_done before it closes the
 * popup, so whichever comes first shuts out the others.
 */
#include "ui/popups/RevivePopup.h"

#include <string>

#include "common/GameObjectHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/EventHanlder.h"
#include "gameplay/GameConfig.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalManager.h"
#include "progress/GameDataManager.h"
#include "services/AdHelper.h"
#include "ui/SoundManager.h"
#include "ui/popups/PopupHelper.h"

void RevivePopup::InitPopup() {
    Popup::InitPopup();
    for (const auto& ref : {_cooldownObj, _btnRevive})
        if (engine::Transform* t = ref.Get()) GameObjectHelper::SetScaleXY(t, 0.f);
    _cooldownTimeRevive = static_cast<int32_t>(GameConfig::COUNTDOWN_TIME_REVIVE);
    EventHanlder::OnUnitAdd(-GameConfig::PowerMax);
    // The digits start now but the fill only after the 0.2 s scale-in, so with a 4 s countdown the
    // offer expires about 4.2 s after opening.
    m_ticker = StartCoroutine(Ticker());
    engine::Transform* group = _cooldownObj.Get();
    if (!group) return;
    // The callbacks can outlive the popup, so they hold a Ref and look the popup up again instead
    // of capturing this.
    engine::Ref<RevivePopup> self(this);
    engine::Tweens::Scale(group, engine::Vector3{1, 1, 1}, kScaleInSec)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([self] {
            RevivePopup* p = self.Get();
            if (!p) return;
            if (engine::Image* fill = p->_clickFill.Get()) {
                // SetTarget(fill) is what lets Update and OnRevive find this tween again with
                // Kill(fill).
                engine::Tweens::To([fill] { return fill->fillAmount(); }, [fill](float f) { fill->SetFillAmount(f); },
                                   0.f, GameConfig::COUNTDOWN_TIME_REVIVE)
                    .SetEase(engine::Ease::Linear)
                    .SetTarget(fill)
                    .OnComplete([self] {
                        if (RevivePopup* q = self.Get()) q->Expire();
                    });
            } else {
                // Stands in for the fill's tween when there is no image. The other endings do not
                // kill this call; if it still fires, Expire returns at once on m_done.
                engine::Tweens::DelayedCall(GameConfig::COUNTDOWN_TIME_REVIVE, [self] {
                    if (RevivePopup* q = self.Get()) q->Expire();
                }).SetTarget(p->gameObject());
            }
            if (engine::Transform* button = p->_btnRevive.Get())
                engine::Tweens::Scale(button, engine::Vector3{1, 1, 1}, kScaleInSec).SetEase(engine::Ease::OutBack);
        });
}

void RevivePopup::Update() {
    Popup::Update();
    const GameManager* gm = GameManager::Instance();
    if (m_done || !gm || gm->m_gameState == GameState::Finish) return;
    // The level went on without this offer (restarted from the pause popup).
    m_done = true;
    StopTicker();
    if (engine::Image* fill = _clickFill.Get()) engine::Tweens::Kill(fill);
    OnClickPopupBackground();
}

// Counts down before it shows the digit: from 4 it shows 3, 2, 1 and 0, a second apart. Reaching 0
// closes nothing; that is left to Expire.
engine::Routine RevivePopup::Ticker() {
    while (_cooldownTimeRevive > 0) {
        --_cooldownTimeRevive;
        if (engine::Text* digits = _txtTimeCoolDown.Get()) digits->SetText(std::to_string(_cooldownTimeRevive));
        co_await engine::WaitForSeconds(1.f);
    }
}

void RevivePopup::StopTicker() { StopCoroutine(m_ticker); }

void RevivePopup::Expire() {
    if (m_done) return;
    m_done = true;
    StopTicker();
    GameManager* gm = GameManager::Instance();
    // Set before the result popup is created, so whatever its creation runs already sees the level
    // as lost.
    if (gm) gm->isLose = true;
    OnClickPopupBackground();
    engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
    PopupHelper::CreateCompletePopup(canvas ? canvas->transform() : nullptr);
}

void RevivePopup::OnRevive() {
    if (m_done) return;
    engine::GameObject* anim = _loadingAnim.Get();
    // The overlay of an earlier press is used again unless it is being destroyed.
    if (!anim || anim->IsDestroying()) {
        anim = PopupHelper::LoadingAnimAds(transform());
        _loadingAnim = anim;
    }
    if (anim) anim->SetActive(true);
    if (GlobalManager* global = GlobalManager::Instance())
        if (SoundManager* sound = global->Sound()) sound->PlaySoundEffect("buttonDefault");
    engine::Ref<RevivePopup> self(this);
    // Also handed over as the second callback: it leaves m_done alone, so the popup stays open and
    // the button can be pressed again.
    auto hide = [self] {
        RevivePopup* p = self.Get();
        if (engine::GameObject* a = p ? p->_loadingAnim.Get() : nullptr) a->SetActive(false);
    };
    AdHelper::ShowRewardVideo(
        RewardType::Continue,
        [self, hide] {
            RevivePopup* p = self.Get();
            // The countdown may have run out, or the level restarted, before this callback came;
            // that ending then stands.
            if (!p || p->m_done) return;
            hide();
            // Set before Revive, so that Update does not take a change of game state for a
            // withdrawn offer.
            p->m_done = true;
            p->StopTicker();
            // The countdown's fill must not run out on a closing popup.
            if (engine::Image* fill = p->_clickFill.Get()) engine::Tweens::Kill(fill);
            p->OnClickPopupBackground();
            if (GameManager* gm = GameManager::Instance()) gm->Revive();
        },
        hide);
}
