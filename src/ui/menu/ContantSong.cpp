/*
 * Fills the song page and starts its preview. Init gathers the cards already placed under the
 * page, creates cards for catalog songs that lack one, then binds stored player entries to the
 * cards. PlayReviewFirst passes a card's index in _listSongs as the scroll position, so the list
 * order must match the order on screen. Init has to run before the lookups, which search this list
 * by song id.
 */
#include "ui/menu/ContantSong.h"

#include "common/GameObjectHelper.h"
#include "content/SongsFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "ui/menu/SongInfoUI.h"
#include "ui/menu/VerticalScroll.h"
#include "ui/popups/PrefabsFactory.h"

void ContantSong::Init() {
    _listSongs.clear();
    for (int i = 0; i < transform()->childCount(); ++i)
        if (auto* card = transform()->GetChild(i)->gameObject()->GetComponent<SongInfoUI>())
            _listSongs.emplace_back(card);
    SongsFactory* songs = SongsFactory::Instance();
    PrefabsFactory* prefabs = PrefabsFactory::Instance();
    if (songs && prefabs)
        for (const auto& config : songs->Songs()) {
            // HaveSong also refreshes the card it finds, so placed cards get their UpdateUI call
            // here.
            if (HaveSong(config->ID())) continue;
            engine::GameObject* go = GameObjectHelper::CreateUI(prefabs->SongInfoUI(), transform());
            SongInfoUI* card = go ? go->GetComponent<SongInfoUI>() : nullptr;
            if (!card) continue;
            card->ConstructConfig(config.get());
            _listSongs.emplace_back(card);
        }
    // Entries come last because ConstructSongInfo replaces the state that ConstructConfig derived
    // from the catalog. Songs without an entry keep the catalog state.
    for (const auto& ref : _listSongs)
        if (SongInfoUI* card = ref.Get())
            if (SongInfoPtr entry = UserDataHelper::UserData().GetSongInfo(card->SongId()))
                card->ConstructSongInfo(entry, _type);
}

bool ContantSong::HaveSong(int32_t id) {
    for (const auto& ref : _listSongs)
        if (SongInfoUI* card = ref.Get(); card && card->SongId() == id) {
            card->UpdateUI();
            return true;
        }
    return false;
}

void ContantSong::PlayReviewFirst() {
    const int32_t id = GameDataManager::IdSongReviewCurrent();
    // -1 means no song was previewed yet; the first card starts without scrolling.
    if (id == -1) {
        if (!_listSongs.empty())
            if (SongInfoUI* card = _listSongs.front().Get()) card->OnReview();
        return;
    }
    for (std::size_t i = 0; i < _listSongs.size(); ++i)
        if (SongInfoUI* card = _listSongs[i].Get(); card && card->SongId() == id) {
            card->OnReview();
            if (VerticalScroll* scroll = _verticalScroll.Get()) scroll->Scroll(static_cast<int>(i));
            return;
        }
    // The remembered song has no card here: return to the top and start nothing.
    if (VerticalScroll* scroll = _verticalScroll.Get()) scroll->Scroll(0);
}

void ContantSong::OnFavorites(const SongInfoPtr& info) {
    if (!info) return;
    for (const auto& ref : _listSongs)
        if (SongInfoUI* card = ref.Get(); card && card->SongId() == info->Id) {
            card->UpdateSongFavorites(info->isFavorites);
            return;
        }
}
