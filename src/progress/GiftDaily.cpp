/*
 * Keeps two measures of the same wait: _remainTime only feeds the text, while _isActive, set by
 * OnHourChanged, decides whether a click gives the gift. OnCheck polls once a second until the
 * gift is ready, and OnClick hands it out, restarts the wait and starts the polling again. Start
 * subscribes to the hour event first, so its own OnCheck can already make the gift ready.
 */
#include "progress/GiftDaily.h"

#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "progress/GameDataManager.h"
#include "ui/popups/NotificationTexts.h"
#include "ui/popups/PopupHelper.h"

#include <cmath>
#include <cstdio>

#include "common/GameObjectHelper.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "progress/TimeHelper.h"
#include "services/Development.h"

void GiftDaily::Start() {
    TimeHelper::onGiftDailyHourChanged().Add(this, &GiftDaily::OnHourChanged);
    if (const int pending = engine::PlayerPrefs::GetInt(kPendingKey, 0); pending > 0) {
        engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
        if (openGiftPopup)
            openGiftPopup(pending);
        else
            PopupHelper::CreateGiftDailyPopup(canvas ? canvas->transform() : nullptr, pending);
    }
    CalculatorTime();
    UpdateTime();
    OnCheck();
}

void GiftDaily::OnDestroy() {
    TimeHelper::onGiftDailyHourChanged().Remove(this, &GiftDaily::OnHourChanged);
    GameObjectHelper::KillTweens(gameObject());
}

void GiftDaily::Update() {
    // While the clock is behind the stored time the countdown holds; OnCheck moves it on.
    if (_isActive || m_clockBehind) return;
    _remainTime -= engine::Time::deltaTime();
    UpdateTime();
}

void GiftDaily::CalculatorTime() {
    const TimeHelper::DateTime from = TimeHelper::OldDaily();
    const TimeHelper::DateTime now = TimeHelper::CurrentTime();
    // A reference time ahead of the clock counts as "just collected".
    m_clockBehind = from > now;
    const int64_t elapsed = m_clockBehind ? 0 : TimeHelper::SecondStrikesBetween(from, now);
    // Kept within 0 to 10800: 4000 seconds elapsed leave 6800, shown as 01:53:20, and 10800 or
    // more leave 0.
    _remainTime = TotalSecond <= static_cast<float>(elapsed) ? 0 : TotalSecond - static_cast<float>(elapsed);
}

void GiftDaily::UpdateTime() {
    // The countdown never shows a negative span, even when frames outrun the hour check.
    const auto total = static_cast<int64_t>(std::floor(std::max(0.f, _remainTime)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(total / 3600 % 24),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    // Frames within the same second give the same text, so the sink is called only when the
    // display changes.
    if (_remainTimeTmp == buf) return;
    _remainTimeTmp = buf;
    if (onCountdownText) onCountdownText(_remainTimeTmp);
}

void GiftDaily::OnCheck() {
    TimeHelper::CheckGiftDaily();
    if (_isActive) {
        if (auto* text = m_countdownObject.Get()) text->SetActive(false);
        return;
    }
    if (auto* text = m_countdownObject.Get()) text->SetActive(true);
    // m_clockBehind, still set from the last count, also leads here once the clock has passed the
    // stored time; the recount then clears it and Update resumes.
    if (m_clockBehind || TimeHelper::OldDaily() > TimeHelper::CurrentTime()) {
        CalculatorTime();
        UpdateTime();
    }
    GameObjectHelper::DelayCall(gameObject(), 1.f, [this] {
        if (!_isActive) OnCheck();
    });
}

void GiftDaily::OnHourChanged(int32_t hour) {
    // With _totalHour 3, hour 2 is ignored and 3 or more makes the gift ready.
    if (hour < _totalHour) return;
    _isActive = true;
    PlayShake();
}

void GiftDaily::OnClick() {
    engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
    engine::Transform* parent = canvas ? canvas->transform() : nullptr;
    if (!_isActive) {
        if (openNotReady)
            openNotReady();
        else
            PopupHelper::CreateNoticationPopup(parent, NotificationTexts::NotReady);
        return;
    }
    if (openGiftPopup)
        openGiftPopup(5);
    else
        PopupHelper::CreateGiftDailyPopup(parent, 5);
    engine::PlayerPrefs::SetInt(kPendingKey, 5);
    // Flushes the pending gift with the timer's restart.
    TimeHelper::SetOldDaily(TimeHelper::CurrentTime());
    // Must precede OnCheck, which would otherwise hide the countdown and schedule no further
    // check.
    _isActive = false;
    CalculatorTime();
    UpdateTime();
    OnCheck();
    StopShake();
}

void GiftDaily::PlayShake() {
    // A repeated hour event must not restart the swing: m_restZ would then be read from a tilted
    // angle.
    if (_anim.IsActive()) return;
    m_restZ = transform()->localEulerAngles().z;
    auto e = transform()->localEulerAngles();
    e.z = m_restZ - 8;
    transform()->SetLocalEulerAngles(e);
    _anim = engine::Tweens::Rotate(transform(), m_restZ + 8, 0.12f)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetEase(engine::Ease::InOutQuad)
                .SetId(gameObject());
}

void GiftDaily::StopShake() {
    if (!_anim.IsActive()) return;
    _anim.Kill();
    auto e = transform()->localEulerAngles();
    // The killed tween leaves the button at whatever angle it had reached.
    e.z = m_restZ;
    transform()->SetLocalEulerAngles(e);
}
