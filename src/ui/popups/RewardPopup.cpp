/*
 * Shows an amount of gems, keeps it stored as unpaid until OK, then moves it into the player
 * record. Construct sets the amount; InitPopup adds it to the pending total, shrinks the parts to
 * nothing and starts the timed reveal. OnClose takes the amount off the total, adds it to the
 * record, saves, and closes after a short delay. KeepPending, BeforeReveal and BeforePay are the
 * steps a derived popup can replace.
 */
#include "ui/popups/RewardPopup.h"

#include <algorithm>
#include <string>

#include "common/GameObjectHelper.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "gameplay/EventHanlder.h"
#include "gameplay/GlobalManager.h"
#include "progress/StoredNumber.h"
#include "progress/UserDataHelper.h"
#include "ui/SoundManager.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/PopupHelper.h"
#include "ui/popups/PrefabsFactory.h"

namespace {
constexpr float kRevealDelaySec = 0.3f;
constexpr float kPopSec = 0.2f;
constexpr float kCloseDelaySec = 0.1f;

void SetScale(engine::Transform* t, float s) {
    if (t) GameObjectHelper::SetScaleXY(t, s);
}
}  // namespace

void RewardPopup::PlaySound(const char* name) {
    if (GlobalManager* global = GlobalManager::Instance())
        if (SoundManager* sound = global->Sound()) sound->PlaySoundEffect(name);
}

// Must come before InitPopup, whose KeepPending stores _value: a later change would make the
// amount stored differ from the amount paid.
void RewardPopup::Construct(int32_t value) {
    _value = value;
    std::string amount = std::to_string(value);
    amount.insert(amount.begin(), '+');
    if (engine::Text* text = _valueTmp.Get()) text->SetText(amount);
}

// Reads the total and removes it in one go, so a second call returns 0. A negative stored number
// also counts as 0.
int32_t RewardPopup::TakePending() {
    const int32_t pending = engine::PlayerPrefs::GetInt(kPendingKey, 0);
    engine::PlayerPrefs::DeleteKey(kPendingKey);
    return std::max(0, pending);
}

// Adds to the stored total instead of replacing it: with 20 already pending, a reward of 30 leaves
// 50.
void RewardPopup::KeepPending() {
    engine::PlayerPrefs::SetInt(kPendingKey,
                                StoredNumber::AddSaturated(engine::PlayerPrefs::GetInt(kPendingKey, 0), _value));
    engine::PlayerPrefs::Save();
}

// Takes off this popup's own share: of 50 pending, paying 20 leaves 30. When nothing is left the
// key goes. There is no save here, because OnClose saves once the gems are in the record too.
void RewardPopup::BeforePay() {
    const int32_t left = engine::PlayerPrefs::GetInt(kPendingKey, 0) - _value;
    if (left > 0)
        engine::PlayerPrefs::SetInt(kPendingKey, left);
    else
        engine::PlayerPrefs::DeleteKey(kPendingKey);
}

void RewardPopup::InitPopup() {
    // Comes first, so the amount is already saved when the base class opens the popup.
    KeepPending();
    Popup::InitPopup();
    for (engine::GameObject* go : {_icon.Get(), _btnOk.Get()})
        if (go) SetScale(go->transform(), 0);
    if (engine::Text* text = _valueTmp.Get()) SetScale(text->transform(), 0);
    BeforeReveal();
    Reveal();
}

void RewardPopup::BeforeReveal() {
    // A notice that is already closing is left to finish.
    if (NoticationPopup* notice = PopupHelper::NotificationPopup().Get(); notice && !notice->IsClosing())
        notice->OnClose();
}

void RewardPopup::Reveal() {
    PlaySound("ShowGoodthing");
    engine::Ref<RewardPopup> self(this);
    GameObjectHelper::DelayCall(gameObject(), kRevealDelaySec, [self] {
        RewardPopup* popup = self.Get();
        if (!popup) return;
        engine::Sequence sequence = engine::Tweens::NewSequence();
        // Missing parts are skipped. With all three, the icon pops from 0.3 to 0.5 s, the amount
        // to 0.7 s and the button to 0.9 s.
        engine::Transform* parts[] = {popup->_icon.Get() ? popup->_icon->transform() : nullptr,
                                      popup->_valueTmp.Get() ? popup->_valueTmp->transform() : nullptr,
                                      popup->_btnOk.Get() ? popup->_btnOk->transform() : nullptr};
        for (engine::Transform* part : parts)
            if (part) sequence.Append(engine::Tweens::Scale(part, 1.f, kPopSec).SetEase(engine::Ease::OutBack));
        sequence.SetId(popup->gameObject());
    });
}

void RewardPopup::OnClose() {
    // m_collected covers the wait of kCloseDelaySec before the transition is played backwards,
    // when a second press could otherwise pay again.
    if (m_collected || IsClosing()) return;
    m_collected = true;
    // The effect appears where the icon was, or at the popup's own position if there is no icon.
    engine::Vector3 iconAt = transform()->position();
    for (engine::GameObject* go : {_icon.Get(), _btnOk.Get()})
        if (go) {
            if (go == _icon.Get()) iconAt = go->transform()->position();
            go->SetActive(false);
        }
    if (engine::Text* text = _valueTmp.Get()) text->gameObject()->SetActive(false);
    PlaySound("CollectReward");
    if (PrefabsFactory* prefabs = PrefabsFactory::Instance())
        if (engine::GameObject* fx = GameObjectHelper::CreateUI(prefabs->EffectGetRewardGem(), transform()))
            fx->transform()->SetPosition(iconAt);
    // Paid now, in one save: the player saw the amount and pressed OK.
    UserData& record = UserDataHelper::UserData();
    // Both changes come before the one Save below, so the pending total and the record are stored
    // together.
    BeforePay();
    record.SetGem(StoredNumber::AddSaturated(record.Gem(), _value));
    // Gems already at the limit make no save of their own.
    engine::PlayerPrefs::Save();
    OnClosed = [] { EventHanlder::OnCheckShop(); };
    engine::Ref<RewardPopup> self(this);
    GameObjectHelper::DelayCall(gameObject(), kCloseDelaySec, [self] {
        if (RewardPopup* popup = self.Get()) popup->_transitionSequence.PlayBackwards();
    });
}
