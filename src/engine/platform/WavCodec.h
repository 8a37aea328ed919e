#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// WAV decoding for AudioClip, over SDL's WAV loader: any PCM, float or ADPCM layout SDL
// reads comes out as interleaved signed 16-bit samples at the file's rate and channels.
// False (and the reason in `error`) for bytes that are not such a file or hold no audio.
// Stateless; any thread.
namespace WavCodec {
bool Decode(std::span<const uint8_t> bytes, std::vector<int16_t>& pcm, int& rate, int& channels,
            std::string* error = nullptr);
}  // namespace WavCodec

}  // namespace engine
