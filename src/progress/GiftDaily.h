#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

// The main menu's daily-gift button: counts down to the next gift, shakes when the gift
// is ready and opens the gift popup when a ready gift is pressed. Readiness counts hour
// boundaries since the last collection (_totalHour of them), the countdown counts seconds
// of TotalSecond, so the gift may be ready up to an hour before the countdown ends. With
// the reference time in the future (the clock was set back) the gift waits until the
// clock passes it and the countdown stands at 03:00:00. A scene component of the menu;
// it lives with its button, and its pending one-second check dies with it.
class GiftDaily : public engine::Component {
public:
    static constexpr float TotalSecond = 10800;
    // A gift taken from the button and not yet collected from its popup (the gems it
    // holds): stored with the timer's restart, cleared with the payment, so a run that
    // ends in between shows the gift again at the next start instead of losing it.
    static inline const char* kPendingKey = "GiftDailyPending";

    // Scene data.
    int32_t _totalHour = 3;
    // The countdown text's object (hidden while the gift is ready) and its text sink.
    engine::Ref<engine::GameObject> m_countdownObject;
    std::function<void(const std::string&)> onCountdownText;
    // The popups the button opens under the main canvas: the "Not Ready" notification and
    // the gift popup with its value (5). Unset, the button opens the real ones.
    std::function<void()> openNotReady;
    std::function<void(int32_t)> openGiftPopup;

    void CalculatorTime();
    void UpdateTime();
    void OnCheck();
    void OnHourChanged(int32_t hour);
    // Bound to the button.
    void OnClick();

    bool IsActive() const { return _isActive; }
    float RemainTime() const { return _remainTime; }
    const std::string& RemainText() const { return _remainTimeTmp; }
    bool IsShaking() const { return _anim.IsActive(); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlayShake();
    void StopShake();

    engine::Tween _anim;
    bool _isActive = false;
    float _remainTime = 0;
    std::string _remainTimeTmp;
    float m_restZ = 0;
    bool m_clockBehind = false;  // the stored time was ahead of the clock at the last count
};
