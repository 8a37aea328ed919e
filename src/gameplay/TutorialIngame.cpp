/*
 * Plays the tutorial as a chain of timed steps: each step shows its hint and schedules the next,
 * which NextType names and _newDatas must contain, until no entry matches or the level is no
 * longer playing. The delayed calls run on a separate timer object, so hiding the overlay and
 * stopping the sequence are two different things. The hints share the same hands, covers,
 * highlights and text, so each calls ResetMe before it shows anything.
 */
#include "gameplay/TutorialIngame.h"

#include <array>

#include "common/GameObjectHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "progress/UserDataHelper.h"
#include "ui/effects/EffectTweens.h"

namespace {
// The hold hints: right, left, right, left.
constexpr std::array<float, 4> kHoldSec{1.0f, 1.2f, 1.2f, 0.7f};

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}
void ShowHand(const engine::Ref<engine::SkeletonAnimation>& hand, bool on) {
    if (engine::SkeletonAnimation* h = hand.Get()) h->gameObject()->SetActive(on);
}
void PlayHand(const engine::Ref<engine::SkeletonAnimation>& hand, bool tap) {
    engine::SkeletonAnimation* h = hand.Get();
    if (!h || !h->state()) return;
    h->state()->ClearTrack(0);
    // Set for both kinds because a hand serves taps and holds alike; a hold after a tap would
    // otherwise keep running at 0.65 speed.
    h->state()->timeScale = tap ? 0.65f : 1.f;
    h->state()->SetAnimation(0, tap ? "TapHit" : "Press and hold", true);
}
}  // namespace

// The order is TapLeft, DoubleTap, TapRight, Tap, Hold, Finish; Power and Finish fall to the
// default, TapLeft.
TutorialType TutorialIngame::NextType(TutorialType type) {
    switch (type) {
        case TutorialType::TapLeft: return TutorialType::DoubleTap;
        case TutorialType::DoubleTap: return TutorialType::TapRight;
        case TutorialType::TapRight: return TutorialType::Tap;
        case TutorialType::Tap: return TutorialType::Hold;
        case TutorialType::Hold: return TutorialType::Finish;
        default: return TutorialType::TapLeft;
    }
}

void TutorialIngame::OnDisable() {
    for (const auto* hand : {&m_skelLeftHand, &m_skelRightHand, &_skeletonPower}) ShowHand(*hand, false);
}

void TutorialIngame::OnDestroy() {
    if (engine::GameObject* t = m_timer.Get()) GameObjectHelper::KillTweens(t);
}

// Created on first use and kept, so the step clock and the hold chain share one object and a
// single KillTweens on it stops both.
engine::GameObject* TutorialIngame::Timer() {
    // Outside the overlay: hiding the overlay must not stop the sequence's clock.
    if (!m_timer) m_timer = engine::SceneManager::CreateGameObject("TutorialTimer");
    return m_timer.Get();
}

void TutorialIngame::OnPlayTutorial() {
    // Done at each step, so an overlay hidden in mid-sequence comes back with the next one.
    gameObject()->SetActive(true);
    ShowTutorial(_currentData._type);
    GameObjectHelper::DelayCall(Timer(), _currentData._timeShow, [self = engine::Ref<TutorialIngame>(this)] {
        if (TutorialIngame* t = self.Get()) t->OnNextTutorial();
    });
}

void TutorialIngame::ShowTutorial(TutorialType type) {
    switch (type) {
        case TutorialType::TapLeft: ShowTutTap(false); break;
        case TutorialType::TapRight: ShowTutTap(true); break;
        case TutorialType::DoubleTap: ShowTutDoubleTap(); break;
        case TutorialType::Tap: ResetMe(); break;
        case TutorialType::Hold:
            index = 0;
            OnShowTutHold();
            break;
        default: break;
    }
}

void TutorialIngame::OnNextTutorial() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->m_gameState == GameState::Playing) {
        const TutorialType next = NextType(_currentData._type);
        // The first entry of the wanted type wins. A type without an entry ends the sequence
        // there, even if later types have one: with no Tap entry, Hold is not reached after
        // TapRight.
        for (const TutorialNewData& d : _newDatas)
            if (d._type == next) {
                _currentData = d;
                OnPlayTutorial();
                return;
            }
        if (gm->SongName() == kTutorialSong) UserDataHelper::Tutorial().SetIsShow(true);
    }
    HideTutorial();
}

void TutorialIngame::OnShowTutHold() {
    if (index >= static_cast<int>(kHoldSec.size())) return;
    ShowTutHold(index % 2 == 0);
    GameObjectHelper::DelayCall(Timer(), kHoldSec[static_cast<size_t>(index)],
                                [self = engine::Ref<TutorialIngame>(this)] {
                                    if (TutorialIngame* t = self.Get()) t->OnShowTutHold();
                                });
    ++index;
}

void TutorialIngame::ShowTutTap(bool right) {
    ResetMe();
    const auto& hand = right ? m_skelRightHand : m_skelLeftHand;
    PlayHand(hand, true);
    ShowHand(hand, true);
    // Hand and highlight are on the side to press, the cover on the other. For right = true: right
    // hand, left cover, and PlayAnimTouch(false), since its parameter means left.
    Show(right ? m_blockLeft : m_blockRight, true);
    ShowHint(right ? kTextRightTap : kTextLeftTap);
    PlayAnimTouch(!right);
    m_isShow = true;
}

void TutorialIngame::ShowTutDoubleTap() {
    ResetMe();
    for (const auto* hand : {&m_skelLeftHand, &m_skelRightHand}) {
        PlayHand(*hand, true);
        ShowHand(*hand, true);
    }
    Show(m_blockLeft, true);
    Show(m_blockRight, true);
    PlayAnimTouch(true);
    PlayAnimTouch(false);
    ShowHint(kTextDouble);
}

void TutorialIngame::ShowTutHold(bool right) {
    ResetMe();
    const auto& hand = right ? m_skelRightHand : m_skelLeftHand;
    PlayHand(hand, false);
    ShowHand(hand, true);
    Show(right ? m_blockLeft : m_blockRight, true);
    PlayAnimTouch(!right);
    ShowHint(kTextHold);
    m_isShow = true;
}

void TutorialIngame::ShowPowerTap() {
    gameObject()->SetActive(true);
    ResetMe();
    ShowHand(_skeletonPower, true);
    PlayHand(_skeletonPower, true);
}

void TutorialIngame::ShowHint(const std::string& text) {
    engine::Text* hint = m_tmpHint.Get();
    if (!hint) return;
    engine::GameObject* parent = hint->transform()->parent() ? hint->transform()->parent()->gameObject() : nullptr;
    if (parent) {
        // A hint that replaces a running pulse must start from scale 1; otherwise the new loop
        // would swing between the scale it was caught at and 1.1.
        GameObjectHelper::KillTweens(parent);
        parent->transform()->SetLocalScale({1, 1, 1});
        parent->SetActive(true);
    }
    hint->SetText(text);
    if (parent)
        engine::Tweens::Scale(parent->transform(), engine::Vector3{1.1f, 1.1f, 1.f}, 0.5f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetTarget(parent);
}

void TutorialIngame::PlayAnimTouch(bool isLeft) {
    engine::Image* touch = (isLeft ? _touchLeft : _touchRight).Get();
    if (!touch) return;
    // Starts clear so each loop fades in from nothing to the target's alpha (0.28 by default);
    // Restart then jumps back instead of fading out.
    touch->SetColor(_colorTargetTouch.WithAlpha(0.f));
    EffectTweens::ColorOf(touch, _colorTargetTouch, 0.5f).SetLoops(-1, engine::LoopType::Restart);
}

void TutorialIngame::ResetMe() {
    m_isShow = false;
    for (const auto* hand : {&m_skelLeftHand, &m_skelRightHand, &_skeletonPower}) ShowHand(*hand, false);
    Show(m_blockLeft, false);
    Show(m_blockRight, false);
    for (const auto* touch : {&_touchLeft, &_touchRight})
        if (engine::Image* t = touch->Get()) {
            // Killed before the alpha is cleared: the endless loop would write its own colour over
            // it.
            engine::Tweens::Kill(t);
            GameObjectHelper::SetAlpha(t, 0.f);
        }
    if (engine::Text* hint = m_tmpHint.Get())
        if (engine::Transform* parent = hint->transform()->parent()) {
            GameObjectHelper::KillTweens(parent->gameObject());
            parent->gameObject()->SetActive(false);
        }
}

void TutorialIngame::StopSequence() {
    // HideTutorial alone leaves pending calls on the timer, and the next one could bring the
    // overlay back.
    if (engine::GameObject* t = m_timer.Get()) GameObjectHelper::KillTweens(t);
    HideTutorial();
}

void TutorialIngame::HideTutorial() {
    ResetMe();
    gameObject()->SetActive(false);
}
