#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Decodes a clip on a worker thread: a song takes well over 100 ms to decode, which
// would stall several frames on the main thread. Poll isDone() once per frame, then take
// clip() or error(). Held by whoever started it; letting go of it before it is done waits
// for the worker to finish.
class AudioClipLoader {
public:
    // `accept`, when given, checks the bytes on the worker first; a refusal is the error.
    using Accept = std::function<bool(std::span<const uint8_t>, std::string* error)>;
    static std::shared_ptr<AudioClipLoader> Start(std::vector<uint8_t> bytes, std::string name = {},
                                                  Accept accept = {});
    ~AudioClipLoader();
    AudioClipLoader(const AudioClipLoader&) = delete;
    AudioClipLoader& operator=(const AudioClipLoader&) = delete;

    bool isDone() const { return m_done.load(std::memory_order_acquire); }
    // Blocks until done.
    void Wait();
    // Null until done, and null if decoding failed.
    std::shared_ptr<AudioClip> clip() const { return isDone() ? m_clip : nullptr; }
    // Why decoding failed; empty while running and on success.
    std::string error() const { return isDone() ? m_error : std::string(); }

private:
    AudioClipLoader() = default;

    std::thread m_worker;
    std::atomic<bool> m_done{false};
    std::shared_ptr<AudioClip> m_clip;
    std::string m_error;
};

}  // namespace engine
