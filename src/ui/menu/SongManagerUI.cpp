/*
 * Starts the song pages, then keeps them and the song-name label in step through two global
 * events. Start subscribes before the pages run their Init, and OnDestroy removes both handlers. A
 * favourites event goes on to the pages, while a preview event only touches the label. Pages are
 * reached through Refs, so a page that is not there is skipped.
 */
#include "ui/menu/SongManagerUI.h"

#include "common/GameObjectHelper.h"
#include "content/SongsFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "gameplay/EventHanlder.h"
#include "ui/LoadingPopup.h"
#include "ui/menu/ContantSong.h"
#include "ui/menu/ContentAlbum.h"
#include "ui/menu/ContentFavorites.h"

void SongManagerUI::Start() {
    EventHanlder::onFavorites().Add(this, &SongManagerUI::OnFavorites);
    EventHanlder::onReviewSong().Add(this, &SongManagerUI::OnReviewSong);
    if (ContantSong* songs = _songs.Get()) songs->Init();
    if (ContentFavorites* favorites = _favorites.Get()) favorites->Init();
    if (ContentAlbum* albums = _albums.Get()) albums->Init();
    // The delayed call holds this Ref instead of the manager, so it looks the page up again when
    // it fires.
    engine::Ref<ContantSong> songs = _songs;
    GameObjectHelper::DelayCall(gameObject(), 0.5f, [songs] {
        // A song already chosen (the loading screen is up) owns the song data now.
        if (engine::SceneManager::FindObjectOfType<LoadingPopup>()) return;
        if (ContantSong* page = songs.Get()) page->PlayReviewFirst();
    });
}

void SongManagerUI::OnDestroy() {
    GameObjectHelper::KillTweens(gameObject());
    EventHanlder::onFavorites().Remove(this, &SongManagerUI::OnFavorites);
    EventHanlder::onReviewSong().Remove(this, &SongManagerUI::OnReviewSong);
}

void SongManagerUI::OnFavorites(SongInfoPtr info) {
    if (ContantSong* songs = _songs.Get()) songs->OnFavorites(info);
    if (ContentFavorites* favorites = _favorites.Get()) favorites->OnFavorites(info);
    if (ContentAlbum* albums = _albums.Get()) albums->OnFavorites(info);
}

// The page type and on/off flag are ignored, so stopping a preview leaves the name showing. An id
// without a song changes nothing.
void SongManagerUI::OnReviewSong(int32_t id, PageType, bool) {
    SongsFactory* factory = SongsFactory::Instance();
    SongConfig* song = factory ? factory->GetSong(id) : nullptr;
    engine::Text* label = _nameSong.Get();
    if (song && label && label->text() != song->SongName()) label->SetText(song->SongName());
}
