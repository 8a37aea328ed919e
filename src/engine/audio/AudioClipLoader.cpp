/*
 * Runs one decode on a thread of its own and publishes the result through m_done.
 */
#include "engine/audio/AudioClipLoader.h"

namespace engine {

std::shared_ptr<AudioClipLoader> AudioClipLoader::Start(std::vector<uint8_t> bytes, std::string name, Accept accept) {
    std::shared_ptr<AudioClipLoader> loader(new AudioClipLoader);
    AudioClipLoader* self = loader.get();
    // Captures a raw pointer: the destructor joins, so the loader outlives the worker.
    self->m_worker =
        std::thread([self, bytes = std::move(bytes), name = std::move(name), accept = std::move(accept)]() mutable {
            std::string error;
            std::shared_ptr<AudioClip> clip;
            if (!accept || accept(bytes, &error)) clip = AudioClip::Decode(bytes, std::move(name), &error);
            self->m_clip = std::move(clip);
            self->m_error = std::move(error);
            // Stored last: the release order makes the clip and error visible to whoever sees
            // true.
            self->m_done.store(true, std::memory_order_release);
        });
    return loader;
}

void AudioClipLoader::Wait() {
    // A second call finds nothing to join.
    if (m_worker.joinable()) m_worker.join();
}

AudioClipLoader::~AudioClipLoader() {
    if (m_worker.joinable()) m_worker.join();
}

}  // namespace engine
