#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// Plays the level's song (and the menu's previews) through one audio source and reports
// the playback position, the clock the level spawns by, and the song's length. Owned by
// GlobalManager's object; lives as long as it.
class MusicManager : public engine::Component {
public:
    engine::Ref<engine::AudioSource> m_audioSource;
    float m_musicDurationTime = 0;
    bool m_isPlaying = false;

    void Start() override { FindSource(); }

    float TimeCurrent();
    void LoadMusic();
    void PlayMusic(float Volume);
    void PlayMusic(std::shared_ptr<engine::AudioClip> audio);
    engine::Routine Play(float TimeWait, float Volume);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    float GetMusicDuration();
    void ResetMe();

private:
    engine::AudioSource* FindSource();
};
