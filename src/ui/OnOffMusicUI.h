#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// One switch of the settings popup: music (_isMusic) or sound effects. It shows the stored
// setting and flips it when tapped: the sound manager reads the sound setting on every
// effect; the music setting reaches the menu's preview player at once (the hub's onMusic)
// and the level's music at the next level start. Lives with its popup.
class OnOffMusicUI : public engine::Component {
public:
    bool _isMusic = true;
    engine::SpritePtr _BgOn, _BgOff, _iconOn, _iconOff;
    engine::Ref<engine::Image> _bg, _icon;
    engine::Ref<engine::Text> _descriptionTmp;

    void Start() override;
    // Its button.
    void OnClick();

    bool IsOn() const { return _isOn; }

private:
    void UpdateUI();
    bool _isOn = true;
};
