#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "progress/SongInfo.h"
#include "ui/PageType.h"

class SongInfoUI;
class VerticalScroll;

// The all-songs page: the cards placed under it first, then one card per remaining
// catalog song in catalog order. A component of the page's content; lives with the menu.
class ContantSong : public engine::Component {
public:
    PageType _type = PageType::Songs;
    std::vector<engine::Ref<SongInfoUI>> _listSongs;
    engine::Ref<VerticalScroll> _verticalScroll;

    void Init();
    // Previews the song last previewed or played (the first card on a first visit) and
    // brings its card into view.
    void PlayReviewFirst();
    bool HaveSong(int32_t id);
    void OnFavorites(const SongInfoPtr& info);
};
