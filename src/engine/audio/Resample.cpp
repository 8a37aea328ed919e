/*
 * Streams the input through one libsamplerate state: each chunk is widened to float, run through
 * src_process until it is consumed, narrowed back to 16 bits and appended to the output. The state
 * carries the filter's history from chunk to chunk, so the chunks must go through the same state
 * in order. Bad arguments and converter errors both give an empty vector, not a partial result.
 */
#include "engine/audio/Resample.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

std::vector<int16_t> ResampleSinc(const int16_t* pcm, size_t frames, int channels, int fromRate, int toRate) {
    std::vector<int16_t> out;
    if (!pcm || frames == 0 || channels < 1 || fromRate < 1 || toRate < 1) return out;
    int err = 0;
    std::unique_ptr<SRC_STATE, SRC_STATE* (*)(SRC_STATE*)> state(src_new(SRC_SINC_MEDIUM_QUALITY, channels, &err),
                                                                 &src_delete);
    if (!state) return out;
    const double ratio = static_cast<double>(toRate) / fromRate;
    constexpr size_t kChunk = 16384;
    const auto ch = static_cast<size_t>(channels);
    // Room for the output of one full chunk plus 64 frames of slack. From 44100 to 48000 that is
    // 17833 + 64 = 17897 frames.
    std::vector<float> in(kChunk * ch), res(static_cast<size_t>(std::ceil(kChunk * ratio)) * ch + 64 * ch);
    out.reserve(static_cast<size_t>(std::ceil(static_cast<double>(frames) * ratio)) * ch + ch);
    size_t at = 0;
    bool ended = false;
    while (!ended) {
        const size_t n = std::min(kChunk, frames - at);
        src_short_to_float_array(pcm + at * ch, in.data(), static_cast<int>(n * ch));
        SRC_DATA d{};
        d.data_in = in.data();
        d.input_frames = static_cast<long>(n);
        d.data_out = res.data();
        d.output_frames = static_cast<long>(res.size() / ch);
        d.src_ratio = ratio;
        // Set only on the last chunk: 40000 frames go in as 16384, 16384 and 7232, and the third
        // carries the flag.
        d.end_of_input = at + n == frames ? 1 : 0;
        // Within one chunk the converter may hand back less than it could: run it until it
        // has taken the chunk (and, at the end, drained its filter).
        size_t taken = 0;
        for (;;) {
            d.data_in = in.data() + taken * ch;
            d.input_frames = static_cast<long>(n - taken);
            if (src_process(state.get(), &d) != 0) return {};
            const size_t made = static_cast<size_t>(d.output_frames_gen) * ch;
            const size_t base = out.size();
            out.resize(base + made);
            src_float_to_short_array(res.data(), out.data() + base, static_cast<int>(made));
            taken += static_cast<size_t>(d.input_frames_used);
            // On the last chunk, having taken all the input is not enough: the loop goes on with
            // zero input frames until a call yields nothing, or the tail still inside the filter
            // would be cut off.
            if (taken >= n && (!d.end_of_input || d.output_frames_gen == 0)) break;
        }
        at += n;
        ended = at >= frames;
    }
    return out;
}

}  // namespace engine
