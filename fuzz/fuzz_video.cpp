// libFuzzer target: the video decoder on bytes in memory. Whatever the bytes, the worker
// ends (played or failed), pictures fit the box they were asked for, and nothing crashes.
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "FuzzChecks.h"
#include "engine/video/VideoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::VideoDecoder;
    std::vector<uint8_t> bytes(data, data + size);
    const engine::VideoProbe probe = VideoDecoder::ProbeMemory(bytes);
    if (probe.playable)
        fuzzcheck::Require(probe.width > 0 && probe.width <= VideoDecoder::kMaxCodedSide && probe.height > 0 &&
                               probe.height <= VideoDecoder::kMaxCodedSide,
                           "a playable video's size is within the bound");
    VideoDecoder d;
    d.StartMemory(std::move(bytes),
                  {.boxWidth = 64, .boxHeight = 64, .audioRate = 8000, .maxQueuedFrames = 2, .audioBufferSec = 0.25});
    std::vector<float> sound(2 * 256);
    // Enough pictures to go through the decoder's states; a long input stops there.
    for (int pictures = 0; pictures < 200;) {
        if (auto next = d.NextPts()) {
            if (auto f = d.TakeDue(*next)) {
                fuzzcheck::Require(f->width > 0 && f->width <= 64 && f->height > 0 && f->height <= 64,
                                   "a picture fits its box");
                fuzzcheck::Require(f->rgba.size() == static_cast<size_t>(f->width) * f->height * 4,
                                   "a picture holds its pixels");
                ++pictures;
                d.Recycle(std::move(f->rgba));
            }
        }
        auto audio = d.audio();
        if (audio) audio->MixInto(sound.data(), 256, 0, 1.f);
        if (d.Finished() && (!audio || audio->Drained())) break;
        if (!audio) std::this_thread::yield();
    }
    d.Stop();
    return 0;
}
