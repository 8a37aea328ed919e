/*
 * Keeps a power count between 0 and PowerMax and shows it as a fill. Gains and spending both go
 * through OnAddUnit, which sets or clears the active flag at once and then tweens the count to its
 * target; each tween step calls UpdateFill, which redraws the meter and, while active, shows the
 * full look. OnUse spends a full meter by sending -PowerMax down the same path, which ends in
 * Reset.
 */
#include "gameplay/PowerPlayerUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "gameplay/EventHanlder.h"
#include "gameplay/KeyBindings.h"
#include "gameplay/GameConfig.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/UIHub.h"
#include "progress/UserDataHelper.h"
#include "ui/SoundManager.h"

void PowerPlayerUI::Awake() { EventHanlder::onUnitAdd().Add(this, &PowerPlayerUI::OnAddUnit); }

void PowerPlayerUI::OnDestroy() { EventHanlder::onUnitAdd().Remove(this, &PowerPlayerUI::OnAddUnit); }

void PowerPlayerUI::OnAddUnit(int32_t unit) {
    int32_t target = _currentUnit + unit;
    // A target strictly between the two ends leaves the flag as it was. A negative target, as when
    // the power is used while the meter is still filling, counts as empty.
    if (target >= GameConfig::PowerMax)
        _isActive = true;
    else if (target <= 0)
        Reset();
    target = std::clamp(target, 0, GameConfig::PowerMax);
    // Two running tweens would both write _currentUnit and pull it towards different targets.
    m_tween.Kill();
    // The tween's callbacks test this reference before each use, so they do nothing once it is
    // empty.
    engine::Ref<PowerPlayerUI> self(this);
    m_tween = engine::Tweens::To([self] { return self ? static_cast<float>(self->_currentUnit) : 0.f; },
                                 [self](float v) {
                                     // Rounds to the nearest unit; a plain cast would cut the
                                     // fraction and show the count one too low for most of a step.
                                     if (auto* s = self.Get()) s->_currentUnit = static_cast<int32_t>(std::lround(v));
                                 },
                                 static_cast<float>(target), _duration)
                  .SetTarget(this)
                  .OnUpdate([self] {
                      if (auto* s = self.Get()) s->UpdateFill();
                  });
}

void PowerPlayerUI::Update() {
    if (KeyBindings::Pressed(KeyAction::Power)) OnUse();
}

void PowerPlayerUI::UpdateFill() {
    // The cast keeps the fraction that a division of whole numbers would lose.
    if (auto* fill = _sliceUnit.Get()) fill->SetFillAmount(static_cast<float>(_currentUnit) / GameConfig::PowerMax);
    if (!_isActive) return;
    if (auto* icon = _iconPower.Get(); icon && _iconFull) {
        icon->SetSprite(_iconFull);
        icon->SetNativeSize();
    }
    if (auto* btn = _btn.Get()) btn->SetRaycastTarget(true);
    auto* full = _fxPowerFull.Get();
    auto* loop = _fxPowerLoop.Get();
    // UpdateFill runs on each tween step, so the effects are started only when off. The full
    // effect also needs the loop to be off; the loop goes on right after it, so later steps do not
    // start the full effect again.
    if (full && !full->activeSelf() && !(loop && loop->activeSelf())) full->SetActive(true);
    if (loop && !loop->activeSelf()) loop->SetActive(true);
    if (!UserDataHelper::Tutorial().IsPower())
        if (GameManager* gm = GameManager::Instance()) gm->ShowTutorial(TutorialType::Power, 0);
}

// Leaves _currentUnit alone: the tween in OnAddUnit brings the number and the fill down
// afterwards.
void PowerPlayerUI::Reset() {
    _isActive = false;
    if (auto* icon = _iconPower.Get(); icon && _iconDefault) icon->SetSprite(_iconDefault);
    if (auto* btn = _btn.Get()) btn->SetRaycastTarget(false);
    if (auto* full = _fxPowerFull.Get()) full->SetActive(false);
    if (auto* loop = _fxPowerLoop.Get()) loop->SetActive(false);
    if (!UserDataHelper::Tutorial().IsPower())
        if (GameManager* gm = GameManager::Instance(); gm && gm->m_uiHub)
            if (auto* tut = gm->m_uiHub->m_tutorialIngame.Get()) tut->SetActive(false);
}

void PowerPlayerUI::OnUse() {
    auto& tutorial = UserDataHelper::Tutorial();
    GameManager* gm = GameManager::Instance();
    if (!tutorial.IsDone() || !_isActive || (gm && gm->IsPaused())) return;
    // The count is at most PowerMax, so the target is zero or less and Reset clears _isActive
    // within this call. A second press is therefore refused even while the meter is still
    // draining.
    OnAddUnit(-GameConfig::PowerMax);
    if (gm && gm->Global() && gm->Global()->Sound()) gm->Global()->Sound()->PlaySoundEffect("Power");
    if (gm) gm->KillObstacle();
    if (!tutorial.IsPower()) {
        if (gm && gm->m_uiHub)
            if (auto* tut = gm->m_uiHub->m_tutorialIngame.Get()) tut->SetActive(false);
        // From here on UpdateFill no longer asks for the power tutorial and Reset leaves its panel
        // alone.
        tutorial.SetIsPower(true);
    }
}
