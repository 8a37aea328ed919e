#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/popups/Popup.h"

// Gems handed out with a short reveal: the icon, the amount ("+20") and the OK button pop
// in one after another from 0.3 s after opening; OK plays the collect effect and closes.
// The gems go into the player record once, at the OK press (a second press does nothing),
// so a run killed while the popup closes keeps them; the menu's shop check runs again when
// the popup has closed. Until OK the amount is kept pending in the preferences (kPendingKey,
// added as the popup opens, taken off in the payment's save), so a run that ends while the
// popup is up shows it again at the next menu (TakePending). Made by PopupHelper::CreateRewardPopup (a watched free-gems video);
// opening it closes a notification still shown.
class RewardPopup : public Popup {
public:
    engine::Ref<engine::GameObject> _icon, _btnOk;
    engine::Ref<engine::Text> _valueTmp;

    static inline const char* kPendingKey = "RewardPending";
    // The gems of reward popups that never reached OK, now forgotten: the caller shows them
    // again (the popup keeps them pending anew).
    static int32_t TakePending();

    void Construct(int32_t value);
    void InitPopup() override;
    // The OK button.
    void OnClose();

    int32_t Value() const { return _value; }
    bool IsCollected() const { return m_collected; }

protected:
    // The gift popup's differences: what happens before the reveal starts.
    virtual void BeforeReveal();
    // Called just before the gems go into the record, so what it stores is saved with them.
    virtual void BeforePay();
    // Where the unpaid amount is kept between opening and OK (the gift keeps its own).
    virtual void KeepPending();
    // The "ShowGoodthing" sound, which starts the reveal.
    static void PlaySound(const char* name);

    int32_t _value = 0;

private:
    void Reveal();
    bool m_collected = false;
};
