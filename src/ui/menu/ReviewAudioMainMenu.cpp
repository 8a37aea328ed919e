/*
 * Keeps one looping audio source for song previews. Awake registers the component as instance(),
 * through which cards start and stop playback; Start applies the stored music switch and follows
 * its later changes. Switching music off sets the volume to 0 and leaves playback running.
 */
#include "ui/menu/ReviewAudioMainMenu.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "gameplay/EventHanlder.h"
#include "progress/GamePrefs.h"

void ReviewAudioMainMenu::Awake() { instance() = this; }

engine::AudioSource* ReviewAudioMainMenu::AudioSource() {
    // Created on first use, so callers need not wait for Start.
    if (!_audioSource) {
        engine::AudioSource* source = gameObject()->GetComponent<engine::AudioSource>();
        if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
        // A preview repeats until the player stops it or picks another song.
        source->SetLoop(true);
        _audioSource = source;
    }
    return _audioSource.Get();
}

void ReviewAudioMainMenu::Start() {
    EventHanlder::onMusic().Add(this, &ReviewAudioMainMenu::OnSettingMusic);
    OnSettingMusic(GamePrefs::MusicEnabled());
}

void ReviewAudioMainMenu::OnMusic(std::shared_ptr<engine::AudioClip> clip) {
    engine::AudioSource* source = AudioSource();
    if (source->isPlaying()) source->Stop();
    source->SetClip(std::move(clip));
    source->Play();
}

void ReviewAudioMainMenu::OnPause() {
    // Reads the field directly: with no source created yet there is nothing to stop.
    if (engine::AudioSource* source = _audioSource.Get()) source->Stop();
}

void ReviewAudioMainMenu::OnSettingMusic(bool isOn) { AudioSource()->SetVolume(isOn ? 1.f : 0.f); }

void ReviewAudioMainMenu::OnDestroy() {
    EventHanlder::onMusic().Remove(this, &ReviewAudioMainMenu::OnSettingMusic);
    // A newer player may have registered already; its registration must survive.
    if (instance().Get() == this) instance() = nullptr;
}
