/*
 * Mixes clip voices and streams into stereo float buffers and records where each stretch of a clip
 * landed on the device's timeline. Render stamps the clock and then mixes; AdvanceExact moves the
 * same voices along without producing samples. Both count frames in m_handed, the device frame at
 * which the next buffer starts. Moving voices leave segments in their history, and MeasureAt
 * searches these to turn a played device frame back into a clip position. Public methods lock
 * m_mutex around shared state; the private helpers expect it to be held, since a std::mutex must
 * not be locked twice by one thread.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

AudioMixer::AudioMixer(int sampleRate, int bufferFrames, double latencySec)
    : m_rate(sampleRate), m_clock(sampleRate, bufferFrames, latencySec) {}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) { return m_voices.Find(id.index, id.generation); }

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const { return const_cast<AudioMixer*>(this)->Find(id); }

VoiceId AudioMixer::Start(std::shared_ptr<const AudioClip> clip, double startClipFrame, int64_t startDeviceFrame,
                          float volume, bool mute, bool loop) {
    std::lock_guard lock(m_mutex);
    const auto handle = m_voices.Acquire(Voice{});
    Voice& v = m_voices.At(handle.index);
    v.clip = std::move(clip);
    // startPosition is what MeasureAt reports until the first mixed segment is heard.
    v.position = v.startPosition = std::max(0.0, startClipFrame);
    v.volume = volume;
    v.mute = mute;
    v.loop = loop;
    v.startDevice = startDeviceFrame;
    return {handle.index, handle.generation};
}

void AudioMixer::Release(VoiceId id) {
    std::lock_guard lock(m_mutex);
    Voice* v = Find(id);
    if (!v) return;
    // Lets go of the clip here, without relying on the pool to do so.
    v->clip.reset();
    m_voices.Release(id.index, id.generation);
}

void AudioMixer::SetPaused(VoiceId id, bool paused, double clipFrame) {
    std::lock_guard lock(m_mutex);
    Voice* v = Find(id);
    // A repeated call changes nothing, so a second pause cannot move the voice.
    if (!v || v->paused == paused) return;
    v->paused = paused;
    if (paused) {
        v->position = v->startPosition = std::max(0.0, clipFrame);
        // Segments from before the pause would map device frames to the old position, so they are
        // forgotten.
        v->historyCount = 0;
        v->finished = false;
    }
    // Either change drops a pending scheduled start: a resumed voice plays from the next buffer.
    v->startDevice = -1;
}

// Leaves the pause state and any scheduled start alone. A finished voice can play again after
// this.
void AudioMixer::Seek(VoiceId id, double clipFrame) {
    std::lock_guard lock(m_mutex);
    Voice* v = Find(id);
    if (!v) return;
    v->position = v->startPosition = std::max(0.0, clipFrame);
    v->historyCount = 0;
    v->finished = false;
}

void AudioMixer::SetGain(VoiceId id, float volume, bool mute) {
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(id)) {
        v->volume = volume;
        v->mute = mute;
    }
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(id)) v->loop = loop;
}

void AudioMixer::AddStream(std::shared_ptr<AudioStream> stream) {
    std::lock_guard lock(m_mutex);
    // A stream listed twice would be mixed twice per buffer.
    if (stream && std::find(m_streams.begin(), m_streams.end(), stream) == m_streams.end())
        m_streams.push_back(std::move(stream));
}

void AudioMixer::RemoveStream(const std::shared_ptr<AudioStream>& stream) {
    std::lock_guard lock(m_mutex);
    m_streams.erase(std::remove(m_streams.begin(), m_streams.end(), stream), m_streams.end());
}

void AudioMixer::SetDuck(float gain) {
    std::lock_guard lock(m_mutex);
    m_duck = std::clamp(gain, 0.f, 1.f);
}

float AudioMixer::duck() const {
    std::lock_guard lock(m_mutex);
    return m_duck;
}

// Writes into a ring of 16 segments: after slot 15 the head returns to 0 and the oldest entry is
// overwritten. Empty segments are skipped so that they do not push out useful ones.
void AudioMixer::Push(Voice& v, const Segment& s) {
    if (s.frames <= 0) return;
    v.history[static_cast<size_t>(v.historyHead)] = s;
    v.historyHead = (v.historyHead + 1) % static_cast<int>(v.history.size());
    v.historyCount = std::min(v.historyCount + 1, static_cast<int>(v.history.size()));
}

AudioMixer::Measure AudioMixer::MeasureAt(VoiceId id, double playedFrame) const {
    std::lock_guard lock(m_mutex);
    const Voice* v = Find(id);
    Measure m;
    if (!v) return m;
    m.valid = true;
    m.clipFrame = v->startPosition;
    if (v->paused) return m;
    const int size = static_cast<int>(v->history.size());
    for (int i = 0; i < v->historyCount; ++i) {
        // Walks from the newest segment back. Adding `size` keeps the index from going negative:
        // with the head at 0, the newest entry is (0 - 1 - 0 + 16) % 16 = 15.
        const Segment& s = v->history[static_cast<size_t>((v->historyHead - 1 - i + size) % size)];
        if (static_cast<double>(s.deviceStart) > playedFrame) continue;
        // For a segment at device frame 4800 with 480 frames, clip start 1000 and step 0.5, played
        // frame 4900 gives 1000 + 100 * 0.5 = 1050. The cap holds the position at the segment's
        // end when nothing later has been mixed.
        const double into = std::min(playedFrame - static_cast<double>(s.deviceStart), static_cast<double>(s.frames));
        m.clipFrame = s.clipStart + into * s.step;
        // `finished` is set at mixing time, ahead of the listener, so the end counts only once
        // playback reaches endDevice.
        m.ended = v->finished && playedFrame >= static_cast<double>(v->endDevice);
        m.running = !m.ended;
        if (m.ended && v->clip) m.clipFrame = static_cast<double>(v->clip->samples());
        return m;
    }
    // Nothing recorded has been heard yet: valid but not running, at startPosition.
    return m;
}

double AudioMixer::PlayedFrames(double nowSec) const {
    std::lock_guard lock(m_mutex);
    return m_clock.PlayedFrames(nowSec);
}

void AudioMixer::OnQueueReport(double requestSec, double replySec, double queuedSec) {
    std::lock_guard lock(m_mutex);
    m_clock.OnQueueReport(requestSec, replySec, queuedSec);
}

double AudioMixer::queueCorrectionSec() const {
    std::lock_guard lock(m_mutex);
    return m_clock.queueCorrectionSec();
}

int64_t AudioMixer::handedFrames() const {
    std::lock_guard lock(m_mutex);
    return m_handed;
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(m_mutex);
    // Paused and finished voices still count until Release is called.
    return m_voices.LiveCount();
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames, int64_t bufferStart) {
    if (!v.clip || v.paused || v.finished) return;
    int first = 0;
    if (v.startDevice >= 0) {
        // The start lies in a later buffer, so it stays pending. Otherwise the voice begins inside
        // this one: with a buffer at 48000 and a start at 48100, `first` is 100. A start already
        // past begins at once, without skipping any of the clip.
        if (v.startDevice >= bufferStart + frames) return;
        first = static_cast<int>(std::max<int64_t>(0, v.startDevice - bufferStart));
        v.startDevice = -1;
    }
    const AudioClip& clip = *v.clip;
    const int16_t* pcm = clip.pcm().data();
    const int channels = clip.channels();
    const double total = static_cast<double>(clip.samples());
    // Clip frames per device frame: a 24000 Hz clip on a 48000 Hz device moves 0.5 each time.
    const double step = static_cast<double>(clip.frequency()) / m_rate;
    // Dividing by 32768 brings 16-bit samples into -1 to 1. A muted voice still runs through the
    // loop, so its position keeps moving.
    const float gain = v.mute ? 0.0f : v.volume * m_duck / 32768.0f;
    if (total <= 0) {
        v.finished = true;
        v.endDevice = bufferStart + first;
        return;
    }
    Segment seg{bufferStart + first, 0, v.position, step};
    for (int i = first; i < frames; ++i) {
        if (v.position >= total) {
            if (!v.loop) {
                v.finished = true;
                v.endDevice = bufferStart + i;
                break;
            }
            // A loop wraps into a new segment so the clock follows it back to the start.
            Push(v, seg);
            // The remainder keeps the overshoot: at position 12 in a 10-frame clip, play goes on
            // from 2.
            v.position = std::fmod(v.position, total);
            seg = Segment{bufferStart + i, 0, v.position, step};
        }
        const auto index = static_cast<int64_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(index));
        int64_t next = index + 1;
        // The last frame blends into the first when looping and into itself otherwise, so nothing
        // is read past the end.
        if (next >= clip.samples()) next = v.loop ? 0 : index;
        const int16_t* a = pcm + index * channels;
        const int16_t* b = pcm + next * channels;
        const float l = a[0] + (b[0] - a[0]) * frac;
        const float r = channels > 1 ? a[1] + (b[1] - a[1]) * frac : l;
        out[i * 2] += l * gain;
        out[i * 2 + 1] += r * gain;
        v.position += step;
        ++seg.frames;
    }
    Push(v, seg);
}

void AudioMixer::RenderLocked(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    for (uint32_t i = 0; i < m_voices.SlotCount(); ++i)
        if (m_voices.IsLive(i)) MixVoice(m_voices.At(i), out, frames, m_handed);
    for (const auto& stream : m_streams) stream->MixInto(out, frames, m_handed, 1.f);
    // Clamped after everything is summed, since several voices together can exceed full scale.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    m_handed += frames;
}

void AudioMixer::Render(float* out, int frames, double nowSec) {
    std::lock_guard lock(m_mutex);
    // Must come before mixing, which moves m_handed past this buffer; the clock needs the frame at
    // which it starts.
    m_clock.OnCallback(m_handed, frames, nowSec);
    RenderLocked(out, frames);
}

void AudioMixer::AdvanceVoice(Voice& v, int64_t frames, int64_t bufferStart) {
    if (!v.clip || v.paused || v.finished) return;
    int64_t first = 0;
    if (v.startDevice >= 0) {
        if (v.startDevice >= bufferStart + frames) return;
        first = std::max<int64_t>(0, v.startDevice - bufferStart);
        v.startDevice = -1;
    }
    const double total = static_cast<double>(v.clip->samples());
    const double step = static_cast<double>(v.clip->frequency()) / m_rate;
    int64_t at = bufferStart + first;
    int64_t remaining = frames - first;
    if (total <= 0) {
        v.finished = true;
        v.endDevice = at;
        return;
    }
    // The same frame counts as MixVoice: a frame is played while position < total.
    while (remaining > 0) {
        // Frames left before the end, rounded up: with 10 clip frames and step 3, positions 0, 3,
        // 6 and 9 play, so ceil(10 / 3) = 4. A position already past the end gives a negative
        // count, which the max turns into 0.
        const auto toEnd = static_cast<int64_t>(std::ceil((total - v.position) / step));
        const int64_t n = std::min(remaining, std::max<int64_t>(0, toEnd));
        Push(v, Segment{at, n, v.position, step});
        v.position += static_cast<double>(n) * step;
        at += n;
        remaining -= n;
        // Still inside the clip, so the buffer ran out first. Otherwise the voice ends here or
        // wraps and uses up the remaining frames.
        if (v.position < total) break;
        if (!v.loop) {
            v.finished = true;
            v.endDevice = at;
            break;
        }
        v.position = std::fmod(v.position, total);
    }
}

void AudioMixer::AdvanceExact(int64_t frames) {
    std::lock_guard lock(m_mutex);
    if (frames <= 0) return;
    for (uint32_t i = 0; i < m_voices.SlotCount(); ++i)
        if (m_voices.IsLive(i)) AdvanceVoice(m_voices.At(i), frames, m_handed);
    // Streams are moved on as well, so they stay on the same timeline as the voices.
    for (const auto& stream : m_streams) stream->Skip(frames, m_handed);
    m_handed += frames;
}

}  // namespace engine
