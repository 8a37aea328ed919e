/*
 * Loads the stored music or sound setting at start, and on a tap flips it, stores it and redraws
 * the switch.
 */
#include "ui/OnOffMusicUI.h"

#include "gameplay/EventHanlder.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/GamePrefs.h"

void OnOffMusicUI::Start() {
    _isOn = _isMusic ? GamePrefs::MusicEnabled() : GamePrefs::SoundEnabled();
    UpdateUI();
}

void OnOffMusicUI::UpdateUI() {
    if (engine::Image* bg = _bg.Get()) bg->SetSprite(_isOn ? _BgOn : _BgOff);
    // The music switch keeps its icon in both states; the sound switch swaps it and resizes to the
    // new sprite.
    if (!_isMusic)
        if (engine::Image* icon = _icon.Get()) {
            icon->SetSprite(_isOn ? _iconOn : _iconOff);
            icon->SetNativeSize();
        }
    if (engine::Text* text = _descriptionTmp.Get()) text->SetText(_isOn ? "On" : "Off");
}

void OnOffMusicUI::OnClick() {
    _isOn = !_isOn;
    if (_isMusic) {
        GamePrefs::SetMusicEnabled(_isOn);
        // Sent after the setting is stored, so listeners reading it see the new value.
        EventHanlder::OnMusic(_isOn);
    } else {
        GamePrefs::SetSoundEnabled(_isOn);
    }
    // Written now: a run that ends without a clean exit must still remember the choice.
    engine::PlayerPrefs::Save();
    UpdateUI();
}
