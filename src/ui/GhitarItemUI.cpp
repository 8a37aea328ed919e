/*
 * Turns a guitar's config and stored record into what its card shows, and handles taps on it. The
 * config gives a starting state, a stored record replaces it, and UpdateState draws the result
 * from both. A tap on an owned card goes straight to Select, while a buyable one gets there
 * through the callback of Manager::OnUnlockSong. Select redraws the card, announces the choice and
 * writes the record to the user data.
 */
#include "ui/GhitarItemUI.h"

#include <string>

#include "common/GameObjectHelper.h"
#include "content/Manager.h"
#include "gameplay/EventHanlder.h"
#include "gameplay/GlobalManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "ui/SoundManager.h"
#include "ui/popups/PrefabsFactory.h"

void GhitarItemUI::ConstructConfig(const GhitarItemConfig& config) {
    _config = config;
    // A level guitar starts locked and a free one owned; the remaining kinds, gems and video among
    // them, start as buyable.
    switch (config._unlockType) {
        case UnlockByType::Level: _state = GhitarItemState::Lock; break;
        case UnlockByType::Free: _state = GhitarItemState::Unlocked; break;
        default: _state = GhitarItemState::Unlock; break;
    }
    UpdateState();
}

void GhitarItemUI::Construct(const GhitarItemInfoPtr& info) {
    // Without a record the card keeps the state its config gave it.
    if (!info) return;
    _infoSave = info;
    _state = info->State();
    _isUsing = info->IsUsing();
    UpdateState();
}

void GhitarItemUI::UpdateState() {
    engine::Image* avatar = _avatar.Get();
    engine::Image* background = _background.Get();
    switch (_state) {
        case GhitarItemState::Unlock:
            if (_config._unlockType == UnlockByType::WatchVideo) ShowMarker(_stateUnlockAds.Get());
            if (_config._unlockType == UnlockByType::Gem) ShowMarker(_stateUnlockGem.Get());
            if (avatar) avatar->SetSprite(_config._avatarLock);
            if (background) background->SetSprite(_config._iconUnlock);
            // Written for a video guitar as well, whose marker is a different object.
            if (engine::Text* t = _txtGemUnlock.Get()) t->SetText(std::to_string(_config._valueUnlock));
            break;
        case GhitarItemState::Lock:
            ShowMarker(_stateLock.Get());
            if (avatar) avatar->SetSprite(_config._avatarLock);
            if (background) background->SetSprite(_config._iconLock);
            if (engine::Text* t = _txtLevelUnlock.Get()) t->SetText(std::to_string(_config._valueUnlock));
            break;
        default:
            HideMarkers();
            if (avatar) avatar->SetSprite(_config._avatarUnlock);
            if (background) background->SetSprite(_config._iconUnlocked);
            break;
    }
}

// Makes one marker visible and hides the one shown before it. Going from lock to gem, the gem
// marker becomes current, the lock held in _preState goes off, and _preState then holds gem, ready
// for the next change.
void GhitarItemUI::ShowMarker(engine::GameObject* marker) {
    if (!marker) return;
    // After a first showing _preState is this same marker, so falling through would switch it on
    // and then straight off again. HideMarkers keeps both references, so this branch also brings
    // back a marker it hid.
    if (marker == _currentState.Get()) {
        marker->SetActive(true);
        return;
    }
    _currentState = marker;
    marker->SetActive(true);
    if (engine::GameObject* previous = _preState.Get()) previous->SetActive(false);
    _preState = marker;
}

void GhitarItemUI::HideMarkers() {
    if (engine::GameObject* current = _currentState.Get()) current->SetActive(false);
    if (engine::GameObject* previous = _preState.Get()) previous->SetActive(false);
    // A card laid out with a marker showing that was never made current hides it too.
    for (auto* marker : {_stateLock.Get(), _stateUnlockAds.Get(), _stateUnlockGem.Get()})
        if (marker) marker->SetActive(false);
}

void GhitarItemUI::OnClick() {
    switch (_state) {
        case GhitarItemState::Unlocked:
            Select();
            if (GlobalManager* global = GlobalManager::Instance())
                if (SoundManager* sound = global->Sound()) sound->PlaySoundEffect("buttonDefault");
            return;
        case GhitarItemState::Unlock: {
            // The price and the owned guitar reach storage in one save, or neither does.
            UserData::SaveScope scope(UserDataHelper::UserData());
            engine::Ref<GhitarItemUI> self(this);
            // Copied out now, because the callback may run when the card no longer exists to be
            // asked.
            const int32_t id = ID();
            Manager::OnUnlockSong(_config._unlockType, _config._valueUnlock, [self, id] {
                if (GhitarItemUI* card = self.Get()) {
                    card->Select();
                    return;
                }
                // A video answers later and the shop may have closed meanwhile: the guitar
                // was earned all the same.
                auto info = std::make_shared<GhitarItemInfo>(id, GhitarItemState::Unlocked, true);
                // With no card left to redraw, the callback does the rest of Select's work on a
                // fresh record: owned, in use, announced and stored.
                EventHanlder::OnGhitarChanged(info);
                UserDataHelper::UserData().AddOrUpdateItemInfo(info);
            });
            return;
        }
        default: return;
    }
}

void GhitarItemUI::Select() {
    EventHanlder::OnGhitarSelected(transform());
    _state = GhitarItemState::Unlocked;
    UpdateState();
    // The effect marks a change of guitar, so the comparison has to come before the id is
    // overwritten below. Tapping the guitar already in use skips it.
    if (GameDataManager::IdSongReviewCurrent() != ID()) {
        if (PrefabsFactory* prefabs = PrefabsFactory::Instance()) {
            // Under the card's page, so the effect draws on the popup's canvas.
            if (engine::GameObject* fx = GameObjectHelper::CreateUI(prefabs->FxPickItem(), transform()->parent()))
                fx->transform()->SetPosition(transform()->position());
        }
        GameDataManager::IdSongReviewCurrent() = ID();
    }
    // A card bought just now has no record yet; one filled by Construct updates the shared record
    // it was given.
    if (!_infoSave) _infoSave = std::make_shared<GhitarItemInfo>(ID(), GhitarItemState::Unlocked, true);
    _infoSave->SetState(GhitarItemState::Unlocked);
    _infoSave->SetUsing(true);
    _isUsing = true;
    EventHanlder::OnGhitarChanged(_infoSave);
    UserDataHelper::UserData().AddOrUpdateItemInfo(_infoSave);
}
