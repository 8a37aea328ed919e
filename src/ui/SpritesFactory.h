#pragma once

#include "content/UnlockByType.h"
#include "engine/render/Sprite.h"
#include "progress/GhitarItemInfo.h"
#include "services/SingletonScriptableObject.h"
#include "ui/GhitarInfo.h"

// The shared interface sprites and the guitars' looks: a data asset filled by the app's
// template setup and reached as a singleton. A sprite that was not set is null and the
// image that asks for it keeps its colour. Owned by the app for the whole run.
class SpritesFactory : public SingletonScriptableObject<SpritesFactory> {
public:
    engine::SpritePtr _pixel;
    engine::SpritePtr _offIconSong, _onIconSong;
    engine::SpritePtr _starEnable, _starDisable;
    engine::SpritePtr _iconFavorites, _iconUnFavorites;
    engine::SpritePtr _iconAds, _iconPlay;
    engine::SpritePtr _iconFavoritesFinishOff, _iconFavoritesFinishOn;
    GhitarsFactory _ghitars;

    const engine::SpritePtr& Pixel() const { return _pixel; }
    const engine::SpritePtr& GetIconOnOffSong(bool isOn) const { return isOn ? _onIconSong : _offIconSong; }
    const engine::SpritePtr& GetStar(bool isEnable) const { return isEnable ? _starEnable : _starDisable; }
    const engine::SpritePtr& GetFavoritesIcon(bool isTrue) const { return isTrue ? _iconFavorites : _iconUnFavorites; }
    const engine::SpritePtr& GetIconPlaySongUI(UnlockByType type) const {
        return type == UnlockByType::WatchVideo ? _iconAds : _iconPlay;
    }
    const engine::SpritePtr& GetIconFavoritesFinish(bool isOn) const {
        return isOn ? _iconFavoritesFinishOn : _iconFavoritesFinishOff;
    }
    // The look stored for that GhitarType, or null.
    const GhitarInfo* GetGhitarInfo(int type) const;
    // Guitar ids start at 1 and looks at Default (0): the look of the info's id minus 1,
    // or Default for no info.
    const GhitarInfo* GetGhitarInfoToItem(const GhitarItemInfoPtr& info) const;
};
