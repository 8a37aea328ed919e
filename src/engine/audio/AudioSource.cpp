/*
 * Plays one clip through a mixer voice, with one-shots on voices of their own, and keeps a clock
 * of how far the clip has been heard. Play takes a voice from the mixer, StepClock measures it
 * once per frame to move the clock, and ReleaseMain gives it back. AudioSystem::mixer() starts the
 * audio system when it is not running, so paths that only tidy up or store settings check the mode
 * or the voice first.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSource::AudioSource() { AudioSystem::Register(this); }

AudioSource::~AudioSource() {
    if (AudioSystem::mode() != AudioMode::None) {
        ReleaseMain();
        for (auto& shot : m_oneShots) AudioSystem::mixer().Release(shot.voice);
    }
    AudioSystem::Unregister(this);
}

// Leaves the clock alone: Stop and SetClip set it to 0 themselves, while a clip that ran out keeps
// its final time.
void AudioSource::ReleaseMain() {
    if (!m_voice.IsNull() && AudioSystem::mode() != AudioMode::None) AudioSystem::mixer().Release(m_voice);
    m_voice = {};
    m_playing = false;
    m_paused = false;
}

// Voices are dropped without a Release because Shutdown destroys the mixer right after this call.
void AudioSource::OnAudioReset() {
    m_voice = {};
    m_oneShots.clear();
    m_playing = false;
    m_paused = false;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_clip) return;
    ReleaseMain();
    m_clip = std::move(clip);
    m_pendingStart = 0;
    m_clock.Reset(0);
}

void AudioSource::ApplyGain() {
    if (AudioSystem::mode() == AudioMode::None) return;
    auto& mixer = AudioSystem::mixer();
    mixer.SetGain(m_voice, m_volume, m_mute);
    // Each one-shot keeps its own scale, so a volume change applies to it afresh: volume 0.5 with
    // scale 0.8 gives 0.4.
    for (auto& shot : m_oneShots) mixer.SetGain(shot.voice, m_volume * shot.scale, m_mute);
}

void AudioSource::SetVolume(float volume) {
    // std::clamp lets NaN through, so anything not finite becomes silence, infinity included.
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    ApplyGain();
}

void AudioSource::SetMute(bool mute) {
    m_mute = mute;
    ApplyGain();
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    if (!m_voice.IsNull()) AudioSystem::mixer().SetLoop(m_voice, loop);
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float delaySec) {
    if (!m_clip) return;
    // Fetched before the mode is read below, since this call may start the system and so change
    // the mode from None.
    auto& mixer = AudioSystem::mixer();
    ReleaseMain();
    const double rate = mixer.sampleRate();
    int64_t startDevice = -1;
    if (delaySec > 0 && std::isfinite(delaySec)) {
        const double heard = AudioSystem::mode() == AudioMode::Headless || AudioSystem::mode() == AudioMode::Silent
                                 ? static_cast<double>(mixer.handedFrames())
                                 : mixer.PlayedFrames(AudioSystem::Now());
        // The delay counts from the frame being heard, but a frame already handed to the device is
        // too late to start on. At 44100 Hz with 10000 heard and 12048 handed, 0.5 s gives 32050,
        // while 0.01 s gives 10441 and is raised to 12048.
        startDevice = std::max(mixer.handedFrames(), static_cast<int64_t>(std::llround(heard + delaySec * rate)));
    }
    const double start = std::min<double>(m_pendingStart, m_clip->length());
    m_voice = mixer.Start(m_clip, start * m_clip->frequency(), startDevice, m_volume, m_mute, m_loop);
    // Used up by this start, so the next Play begins at 0 again.
    m_pendingStart = 0;
    m_playing = true;
    m_paused = false;
    m_clock.Reset(start);
}

void AudioSource::Pause() {
    if (!m_playing || m_paused) return;
    m_paused = true;
    // The headless clock reads its lead ahead of the voice: the voice stops where it is,
    // or every pause would skip the song on by the lead.
    const double lead = AudioSystem::mode() == AudioMode::Headless ? AudioSystem::headlessLead() : 0.0;
    // Before the first clock step the time can still be 0 with a lead of 0.1, hence the floor.
    const double at = std::max(0.0, m_clock.time() - lead);
    AudioSystem::mixer().SetPaused(m_voice, true, at * m_clip->frequency());
}

void AudioSource::UnPause() {
    if (!m_playing || !m_paused) return;
    m_paused = false;
    AudioSystem::mixer().SetPaused(m_voice, false, 0);
    // Keeps the time but ends tracking; otherwise the next update would count the paused span as
    // elapsed playback.
    m_clock.Reset(m_clock.time());
}

void AudioSource::Stop() {
    ReleaseMain();
    if (AudioSystem::mode() != AudioMode::None)
        for (auto& shot : m_oneShots) AudioSystem::mixer().Release(shot.voice);
    m_oneShots.clear();
    m_pendingStart = 0;
    m_clock.Reset(0);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    const VoiceId voice = AudioSystem::mixer().Start(std::move(clip), 0, -1, m_volume * scale, m_mute, false);
    m_oneShots.push_back({voice, scale});
}

void AudioSource::SetTime(float seconds) {
    if (!m_clip) return;
    const double t = std::isfinite(seconds) ? std::clamp<double>(seconds, 0.0, m_clip->length()) : 0.0;
    // Also true while paused, so a paused voice is moved at once and only a stopped source stores
    // the position.
    if (m_playing) {
        AudioSystem::mixer().Seek(m_voice, t * m_clip->frequency());
    } else {
        m_pendingStart = t;
    }
    m_clock.Reset(t);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::StepClock(double playedFrame, double nowSec, bool exact, double lead) {
    // Done before the early return below, so finished one-shots are released even when the main
    // clip is stopped or paused.
    if (!m_oneShots.empty()) {
        auto& mixer = AudioSystem::mixer();
        std::erase_if(m_oneShots, [&](const OneShot& shot) {
            const auto m = mixer.MeasureAt(shot.voice, playedFrame);
            if (m.valid && !m.ended) return false;
            mixer.Release(shot.voice);
            return true;
        });
    }
    if (!m_playing || m_voice.IsNull() || m_paused) return;
    const auto m = AudioSystem::mixer().MeasureAt(m_voice, playedFrame);
    if (!m.valid) {
        OnAudioReset();
        return;
    }
    const double length = m_clip->length();
    double measured = m.clipFrame / m_clip->frequency();
    if (m.ended) {
        ReleaseMain();
        m_clock.Update(length, false, nowSec);
        return;
    }
    if (exact) {
        measured = std::clamp(measured + lead, 0.0, length);
        // A loop wrapping is the one time the clock goes back; anything else only moves on.
        if (m_loop && measured < m_clock.time()) m_clock.Reset(measured);
        // Passing false skips the smoothing: a virtual device's position has no jitter to average
        // away.
        m_clock.Update(measured, false, nowSec);
    } else {
        // Small steps back are measurement noise and the clock just holds. With the clock at
        // 10.00, a measured 9.98 is ignored, but 0.01 is a loop wrap and restarts it.
        if (m_loop && measured + ClockSmoother::kSnapSec < m_clock.time()) m_clock.Reset(measured);
        m_clock.Update(measured, m.running, nowSec);
    }
}

}  // namespace engine
