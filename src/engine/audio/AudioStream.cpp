/*
 * Passes stereo frames from a writer to the mixer through a ring buffer and records where each
 * batch landed in device time. The writer waits in WaitForSpace, then calls Write; MixInto or Skip
 * takes frames out, logs a segment and wakes the writer. HeardFrames searches those segments to
 * turn a device position into a stream position. One mutex guards the ring, counters and history,
 * while gain and pause are atomics set without it.
 */
#include "engine/audio/AudioStream.h"

#include <algorithm>

namespace engine {

// Capacity is at least one frame, which keeps the modulo operations on it from dividing by zero.
AudioStream::AudioStream(int sampleRate, size_t capacityFrames)
    : m_rate(sampleRate),
      m_ring(std::max<size_t>(1, capacityFrames) * 2),
      m_capacity(std::max<size_t>(1, capacityFrames)) {}

size_t AudioStream::Write(const float* stereo, size_t frames) {
    std::lock_guard lock(m_mutex);
    if (m_ended || m_cancelled) return 0;
    const size_t n = std::min(frames, m_capacity - m_count);
    // With capacity 8, head 6 and one frame queued, the tail is 7, so three new frames go to slots
    // 7, 0 and 1.
    size_t tail = (m_head + m_count) % m_capacity;
    for (size_t i = 0; i < n; ++i) {
        m_ring[tail * 2] = stereo[i * 2];
        m_ring[tail * 2 + 1] = stereo[i * 2 + 1];
        tail = tail + 1 == m_capacity ? 0 : tail + 1;
    }
    m_count += n;
    return n;
}

bool AudioStream::WaitForSpace(size_t frames) {
    std::unique_lock lock(m_mutex);
    // A request above the capacity could never be met and would wait until Cancel.
    const size_t want = std::min(frames, m_capacity);
    m_space.wait(lock, [&] { return m_cancelled || m_capacity - m_count >= want; });
    return !m_cancelled;
}

void AudioStream::EndOfStream() {
    std::lock_guard lock(m_mutex);
    m_ended = true;
}

void AudioStream::Cancel() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so that a writer cannot test the flag, miss the notify and then
        // sleep.
        m_cancelled = true;
    }
    m_space.notify_all();
}

size_t AudioStream::TakeLocked(float* out, size_t frames, float gain, bool mix) {
    const size_t n = std::min(frames, m_count);
    if (mix) {
        for (size_t i = 0; i < n; ++i) {
            out[i * 2] += m_ring[m_head * 2] * gain;
            out[i * 2 + 1] += m_ring[m_head * 2 + 1] * gain;
            m_head = m_head + 1 == m_capacity ? 0 : m_head + 1;
        }
    } else {
        // Discards frames by moving the head only; `out` is null on this path.
        m_head = (m_head + n) % m_capacity;
    }
    m_count -= n;
    return n;
}

void AudioStream::PushLocked(int64_t deviceStart, int64_t streamStart, int64_t frames) {
    // Once the history is full, this overwrites the oldest segment.
    m_history[static_cast<size_t>(m_historyHead)] = {deviceStart, streamStart, frames};
    m_historyHead = (m_historyHead + 1) % static_cast<int>(m_history.size());
    m_historyCount = std::min(m_historyCount + 1, static_cast<int>(m_history.size()));
}

void AudioStream::MixInto(float* out, int frames, int64_t deviceStart, float gain) {
    if (m_paused.load()) return;
    bool freed = false;
    {
        std::lock_guard lock(m_mutex);
        const int64_t before = m_read;
        const size_t n = TakeLocked(out, static_cast<size_t>(std::max(0, frames)), gain * m_gain.load(), true);
        m_read += static_cast<int64_t>(n);
        // Recorded even when n is 0, so a gap holds the heard position at the frame where the
        // stream ran dry.
        PushLocked(deviceStart, before, static_cast<int64_t>(n));
        freed = n > 0;
    }
    if (freed) m_space.notify_all();
}

void AudioStream::Skip(int64_t frames, int64_t deviceStart) {
    if (m_paused.load()) return;
    bool freed = false;
    {
        std::lock_guard lock(m_mutex);
        const int64_t before = m_read;
        const size_t n = TakeLocked(nullptr, static_cast<size_t>(std::max<int64_t>(0, frames)), 0, false);
        m_read += static_cast<int64_t>(n);
        PushLocked(deviceStart, before, static_cast<int64_t>(n));
        freed = n > 0;
    }
    if (freed) m_space.notify_all();
}

double AudioStream::HeardFrames(double playedDeviceFrame) const {
    std::lock_guard lock(m_mutex);
    const int size = static_cast<int>(m_history.size());
    for (int i = 0; i < m_historyCount; ++i) {
        // Walks from the newest segment back; adding size keeps the index from going negative when
        // the head is 0.
        const Segment& s = m_history[static_cast<size_t>((m_historyHead - 1 - i + size) % size)];
        if (static_cast<double>(s.deviceStart) > playedDeviceFrame) continue;
        // Capped at the segment's end. For device start 1000, stream start 400 and 256 frames, a
        // played frame of 1100 gives 500, and 2000 gives 656.
        const double into =
            std::min(playedDeviceFrame - static_cast<double>(s.deviceStart), static_cast<double>(s.frames));
        return static_cast<double>(s.streamStart) + into;
    }
    // Nothing of what was mixed has been heard yet.
    if (m_historyCount > 0) {
        const Segment& oldest = m_history[static_cast<size_t>((m_historyHead - m_historyCount + size) % size)];
        return static_cast<double>(oldest.streamStart);
    }
    return 0;
}

size_t AudioStream::QueuedFrames() const {
    std::lock_guard lock(m_mutex);
    return m_count;
}

bool AudioStream::Drained() const {
    std::lock_guard lock(m_mutex);
    return m_ended && m_count == 0;
}

bool AudioStream::Starved() const {
    std::lock_guard lock(m_mutex);
    return !m_ended && m_count == 0;
}

int64_t AudioStream::readFrames() const {
    std::lock_guard lock(m_mutex);
    return m_read;
}

}  // namespace engine
