#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

// Sound that arrives while it plays (a video's track): a bounded queue of interleaved
// stereo float frames at the mixer's rate, written by a decoding thread and read by the
// mixer, which remembers which stream frame went to which device frame so the stream can
// say what the listener hears now. Shared by its writer and the mixer; thread-safe.
class AudioStream {
public:
    AudioStream(int sampleRate, size_t capacityFrames);

    int sampleRate() const { return m_rate; }

    // Writer: copies as many of `frames` as fit; returns how many did.
    size_t Write(const float* stereo, size_t frames);
    // Writer: waits until `frames` fit (or the capacity, if more) or Cancel; false on Cancel.
    bool WaitForSpace(size_t frames);
    // Writer: nothing more will come; the stream ends once what is queued has played.
    void EndOfStream();
    // Wakes a waiting writer for good (the reader is gone).
    void Cancel();

    // Mixer: adds up to `frames` queued frames into `out` (starting at its first frame),
    // scaled by `gain`, as device frames from `deviceStart` on. Frames not there are silence.
    void MixInto(float* out, int frames, int64_t deviceStart, float gain);
    // Mixer, virtual device: the same without the sound.
    void Skip(int64_t frames, int64_t deviceStart);

    // Stream frames the listener has heard when the device has played `playedDeviceFrame`.
    double HeardFrames(double playedDeviceFrame) const;
    size_t QueuedFrames() const;
    // Read to the end after EndOfStream.
    bool Drained() const;
    // Empty while more should come: the listener hears a gap.
    bool Starved() const;
    int64_t readFrames() const;

    float gain() const { return m_gain.load(); }
    void SetGain(float g) { m_gain.store(g); }
    // A paused stream gives the mixer nothing and keeps its place: what is heard stays
    // where it was until it plays on.
    void SetPaused(bool paused) { m_paused.store(paused); }
    bool paused() const { return m_paused.load(); }

private:
    struct Segment {
        int64_t deviceStart = 0;
        int64_t streamStart = 0;
        int64_t frames = 0;
    };
    size_t TakeLocked(float* out, size_t frames, float gain, bool mix);
    void PushLocked(int64_t deviceStart, int64_t streamStart, int64_t frames);

    const int m_rate;
    mutable std::mutex m_mutex;
    std::condition_variable m_space;
    std::vector<float> m_ring;  // capacity * 2 floats
    size_t m_capacity;
    size_t m_head = 0;  // next frame to read
    size_t m_count = 0;
    int64_t m_read = 0;
    bool m_ended = false;
    bool m_cancelled = false;
    std::array<Segment, 32> m_history{};
    int m_historyCount = 0;
    int m_historyHead = 0;
    std::atomic<float> m_gain{1.f};
    std::atomic<bool> m_paused{false};
};

}  // namespace engine
