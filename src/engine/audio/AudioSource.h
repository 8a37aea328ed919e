#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/ClockSmoother.h"
#include "engine/core/Component.h"

namespace engine {

// Plays one clip at a time on its scene object (the music, a preview, a sound player),
// plus any number of overlapping one-shots. time() is the music clock: the position the
// listener is hearing, stepped once per frame by AudioSystem::Update, never backwards
// while playing. Owned by its GameObject; disabling or destroying it stops its sounds.
//
// Play() always starts at 0, or where SetTime put a stopped source; UnPause() continues a
// paused one. A clip that plays to its end stops and keeps time() at its length until the
// next Play or Stop; Stop() sets time() to 0.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    // Changing the clip stops the current one.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return m_volume; }
    void SetVolume(float volume);
    bool loop() const { return m_loop; }
    void SetLoop(bool loop);
    // A muted source still plays, so its clock keeps moving.
    bool mute() const { return m_mute; }
    void SetMute(bool mute);

    void Play();
    // Starts after `delaySec` seconds of playback time, to the sample.
    void PlayDelayed(float delaySec);
    void Pause();
    void UnPause();
    void Stop();
    // Overlaps whatever plays; volume() times `volumeScale`. Stopped by Stop().
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // Seconds into the clip.
    float time() const { return static_cast<float>(m_clock.time()); }
    double timePrecise() const { return m_clock.time(); }
    void SetTime(float seconds);
    float length() const { return m_clip ? m_clip->length() : 0.0f; }
    // True from Play until Stop, Pause, or the last frame of a non-looping clip is heard.
    bool isPlaying() const { return m_playing && !m_paused; }

    void OnDisable() override;

private:
    friend class AudioSystem;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    // Once per frame: `playedFrame` is the device frame being heard now.
    void StepClock(double playedFrame, double nowSec, bool exact, double lead);
    // The mixer went away (AudioSystem::Shutdown).
    void OnAudioReset();
    void ReleaseMain();
    void ApplyGain();

    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1;
    bool m_loop = false;
    bool m_mute = false;
    VoiceId m_voice;
    bool m_playing = false;
    bool m_paused = false;
    double m_pendingStart = 0;
    ClockSmoother m_clock;
    std::vector<OneShot> m_oneShots;
};

}  // namespace engine
