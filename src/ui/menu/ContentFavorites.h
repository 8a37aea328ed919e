#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "progress/SongInfo.h"
#include "ui/PageType.h"

class SongInfoUI;

// The favourites page: a card per song the player marked, in the record's order; a song
// unmarked keeps its card, hidden, so marking it again shows it at its old place. A
// component of the page's content; lives with the menu.
class ContentFavorites : public engine::Component {
public:
    PageType _type = PageType::Favorites;
    std::vector<engine::Ref<SongInfoUI>> _listFavorites;

    void Init();
    void OnFavorites(const SongInfoPtr& info);

private:
    void MakeCard(const SongInfoPtr& entry);
};
