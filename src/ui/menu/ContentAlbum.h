#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "progress/SongInfo.h"
#include "ui/PageType.h"

class SongInfoUI;

// The further page: no cards of its own, so it hides at start. A component of the page;
// lives with the menu.
class ContentAlbum : public engine::Component {
public:
    PageType _type = PageType::Album;
    std::vector<engine::Ref<SongInfoUI>> _listAlbums;

    void Init() { gameObject()->SetActive(false); }
    void OnFavorites(const SongInfoPtr&) {}
};
