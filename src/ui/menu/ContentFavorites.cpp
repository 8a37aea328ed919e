/*
 * Builds and updates cards for favourite songs. Init makes a card per marked entry and hides the
 * page; OnFavorites then updates the matching card or, for a newly marked song, has MakeCard add
 * one. Cards are found by song id, and a hidden card still counts as present, which prevents
 * duplicates.
 */
#include "ui/menu/ContentFavorites.h"

#include "common/GameObjectHelper.h"
#include "content/SongsFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "progress/UserDataHelper.h"
#include "ui/menu/SongInfoUI.h"
#include "ui/popups/PrefabsFactory.h"

void ContentFavorites::MakeCard(const SongInfoPtr& entry) {
    SongsFactory* songs = SongsFactory::Instance();
    PrefabsFactory* prefabs = PrefabsFactory::Instance();
    if (!songs || !prefabs) return;
    engine::GameObject* go = GameObjectHelper::CreateUI(prefabs->SongInfoUI(), transform());
    SongInfoUI* card = go ? go->GetComponent<SongInfoUI>() : nullptr;
    if (!card) return;
    // Config first: ConstructSongInfo copies name and id from it into the entry and overrides its
    // lock state.
    card->ConstructConfig(songs->GetSong(entry->Id));
    card->ConstructSongInfo(entry, PageType::Favorites);
    card->UpdateSongFavorites(true);
    _listFavorites.emplace_back(card);
}

void ContentFavorites::Init() {
    for (const SongInfoPtr& entry : UserDataHelper::UserData().ListSongs())
        if (entry && entry->isFavorites) MakeCard(entry);
    gameObject()->SetActive(false);
}

void ContentFavorites::OnFavorites(const SongInfoPtr& info) {
    if (!info) return;
    for (const auto& ref : _listFavorites)
        if (SongInfoUI* card = ref.Get(); card && card->SongId() == info->Id) {
            card->UpdateSongFavorites(info->isFavorites);
            card->gameObject()->SetActive(info->isFavorites);
            return;
        }
    // Unmarking a song that has no card needs no work.
    if (info->isFavorites) MakeCard(info);
}
