#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Interleaved 16-bit PCM from one sample rate to another through libsamplerate's windowed
// sinc (flat to 90 % of the lower Nyquist, images and aliases some 100 dB down), in chunks
// so a whole song never sits in memory as floats. Empty when the converter cannot start.
// Stateless; any thread.
std::vector<int16_t> ResampleSinc(const int16_t* pcm, size_t frames, int channels, int fromRate, int toRate);

}  // namespace engine
