/*
 * Decodes a WAV held in memory into 16-bit samples in native byte order, keeping the file's own
 * rate and channel count. SDL parses the bytes into its own buffer, the samples move to a work
 * buffer that is converted in place, and the result is copied to the caller. Rate and channels are
 * written only on success.
 */
#include "engine/platform/WavCodec.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace engine::WavCodec {

namespace {
bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}
}  // namespace

bool Decode(std::span<const uint8_t> bytes, std::vector<int16_t>& pcm, int& rate, int& channels, std::string* error) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Fail(error, "WAV file too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return Fail(error, std::string("cannot read WAV bytes: ") + SDL_GetError());
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 hands rw over to SDL, which closes it on failure as well.
    if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length))
        return Fail(error, std::string("bad WAV: ") + SDL_GetError());
    // An empty data chunk comes back without a buffer.
    if (!buffer || length == 0) {
        SDL_FreeWAV(buffer);
        return Fail(error, "WAV without audio");
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS, wavFormat.channels,
                          wavFormat.freq) < 0) {
        SDL_FreeWAV(buffer);
        return Fail(error, std::string("unsupported WAV sample format: ") + SDL_GetError());
    }
    // Conversion can grow the data in place, so the buffer is sized up front: 8-bit input doubles,
    // and 1000 bytes need at least 2000.
    std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        return Fail(error, std::string("cannot convert WAV: ") + SDL_GetError());
    const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    pcm.resize(outBytes / sizeof(int16_t));
    if (pcm.empty()) return Fail(error, "WAV without audio");
    std::memcpy(pcm.data(), work.data(), pcm.size() * sizeof(int16_t));
    rate = wavFormat.freq;
    channels = wavFormat.channels;
    return true;
}

}  // namespace engine::WavCodec
