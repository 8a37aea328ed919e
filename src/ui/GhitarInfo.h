#pragma once

#include <functional>
#include <string>

#include "engine/render/Sprite.h"
#include "progress/KnDictionary.h"

// The guitar kinds the character can hold: Default, then one per collection guitar.
enum class GhitarType : int32_t {
    Default = 0,
    Ghitar1,
    Ghitar2,
    Ghitar3,
    Ghitar4,
    Ghitar5,
    Ghitar6,
    Ghitar7,
    Ghitar8,
    Ghitar9,
    Ghitar10
};

// The look of one guitar: the sprites behind and in front of the character's hands and
// the picture the menu shows; `skin` is the character skeleton's skin that draws it.
class GhitarInfo {
public:
    engine::SpritePtr _iconBack, _iconFront, _iconUI;
    std::string _skin;

    const engine::SpritePtr& IconBack() const { return _iconBack; }
    const engine::SpritePtr& IconFront() const { return _iconFront; }
    const engine::SpritePtr& IconUI() const { return _iconUI; }
    const std::string& Skin() const { return _skin; }
};

// The authored table from guitar kind to look.
class GhitarsFactory : public KnDictionary<GhitarType, GhitarInfo> {
public:
    // Calls `callback` with the look stored for `id`, or with null when there is none;
    // nothing when `callback` is empty.
    void SearchById(int id, const std::function<void(const GhitarInfo*)>& callback) const {
        if (!callback) return;
        auto it = find(static_cast<GhitarType>(id));
        callback(it == end() ? nullptr : &it->second);
    }
};
