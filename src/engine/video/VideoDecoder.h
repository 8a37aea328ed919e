#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioStream.h"

namespace engine {

// One picture of a video, scaled, rows top first, 4 bytes a pixel (RGBA, alpha full).
struct VideoFrame {
    double pts = 0;  // seconds from the start of the video
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// What a file holds, as far as the decoder is concerned.
struct VideoProbe {
    bool playable = false;  // a video stream whose codec decodes (and its container opens)
    int width = 0;          // of the coded picture
    int height = 0;
    double durationSec = 0;  // 0 when the container does not say
    bool hasAudio = false;
    std::string container, videoCodec, audioCodec;
    std::string error;  // why it is not playable
};

// Decodes a video (H.264 or VP9, in MP4 or WebM, with its sound) on a worker thread of
// its own: pictures into a small bounded queue, scaled to fit a box; sound resampled to
// stereo float at a given rate into an AudioStream for the mixer. The reader takes the
// picture due at its clock. Knows nothing of the screen or the mixer. Anything that does
// not decode (a bad file, an unknown codec, a cut-off end) ends in Failed with a reason.
class VideoDecoder {
public:
    struct Options {
        int boxWidth = 0;  // pictures fit inside, aspect kept (even sizes); 0: the coded size
        int boxHeight = 0;
        int audioRate = 0;  // 0: the sound is not decoded
        size_t maxQueuedFrames = 4;
        double audioBufferSec = 2;
    };
    enum class Status { Opening, Playing, Ended, Failed };

    // Hostile files could ask for anything: larger pictures or longer media are refused.
    static constexpr int kMaxCodedSide = 4096;
    static constexpr double kMaxDurationSec = 600;

    static VideoProbe ProbeMemory(std::span<const uint8_t> bytes);

    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Starts the worker (once). `load` runs on it and gives the file's bytes (nothing: the
    // file cannot be read, and the decoder fails with `loadError`).
    using Loader = std::function<std::optional<std::vector<uint8_t>>(std::string* loadError)>;
    void Start(Loader load, Options options);
    void StartMemory(std::vector<uint8_t> bytes, Options options);
    // Stops the worker and waits for it.
    void Stop();

    Status status() const;
    std::string error() const;
    // Valid once the status is past Opening.
    VideoProbe info() const;
    // Null until open, and when there is no sound (or none was asked for).
    std::shared_ptr<AudioStream> audio() const;

    // The newest queued picture whose time has come at `clockSec`, dropping older ones;
    // nothing when none is due.
    std::optional<VideoFrame> TakeDue(double clockSec);
    // The time of the next queued picture.
    std::optional<double> NextPts() const;
    size_t queuedFrames() const;
    // The picture queue is full while the sound has run dry: waiting on the sound clock
    // would wait for ever, so the reader should move on by the wall clock.
    bool StalledOnPictures() const;
    // Every picture has been taken and none will come.
    bool Finished() const;
    // A picture's buffer back for reuse.
    void Recycle(std::vector<uint8_t> buffer);
    // Pictures decoded so far (for measurements).
    int64_t decodedFrames() const { return m_decoded.load(); }

private:
    struct Source;
    void Run(std::unique_ptr<Source> source, Options options);
    bool PushFrame(VideoFrame frame);
    void Fail(const std::string& why);

    mutable std::mutex m_mutex;
    std::condition_variable m_space;
    std::deque<VideoFrame> m_frames;
    std::vector<std::vector<uint8_t>> m_spare;
    size_t m_maxFrames = 4;
    Status m_status = Status::Opening;
    std::string m_error;
    VideoProbe m_info;
    std::shared_ptr<AudioStream> m_audio;
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_decoded{0};
    std::thread m_worker;
};

}  // namespace engine
