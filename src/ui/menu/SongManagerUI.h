#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "progress/SongInfo.h"
#include "ui/PageType.h"

namespace engine {
class Text;
}
class ContantSong;
class ContentAlbum;
class ContentFavorites;

// Fills the menu's song pages when the menu starts, previews the song last previewed
// half a second later, and keeps the pages in step with favourites and the previewed
// song's name. A component of the menu; lives with it.
class SongManagerUI : public engine::Component {
public:
    engine::Ref<ContantSong> _songs;
    engine::Ref<ContentAlbum> _albums;
    engine::Ref<ContentFavorites> _favorites;
    engine::Ref<engine::Text> _nameSong;

    void Start() override;
    void OnDestroy() override;

private:
    void OnFavorites(SongInfoPtr info);
    void OnReviewSong(int32_t id, PageType type, bool isOn);
};
