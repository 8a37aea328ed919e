/*
 * Turns the bytes of a sound file into 16-bit PCM that the mixer can play. Decode picks a decoder
 * by signature; the decoder fills one sample vector, a rate and a channel count. The result is
 * folded to at most two channels, converted to the output's rate when that is known and differs,
 * and handed to FromPcm, which builds the clip. A failing decoder returns false with a reason, and
 * Decode then returns null. OGG is pulled through callbacks over a memory cursor, while MP3 bytes
 * are fed to the library in chunks.
 */
#include "engine/audio/AudioClip.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Resample.h"
#include "engine/platform/WavCodec.h"

namespace engine {

namespace {

// The result is false in every case, so a decoder can record the reason and return in one
// statement. A null `error` just drops the text.
bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}

std::string TooLong() { return "sound longer than " + std::to_string(AudioClip::kMaxSamples) + " samples"; }

// The mixer plays mono and stereo; wider files fold their extra channels into the front pair.
std::vector<int16_t> FoldToStereo(const int16_t* in, size_t frames, int channels) {
    std::vector<int16_t> out(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        const int16_t* s = in + f * static_cast<size_t>(channels);
        // Summed in 32 bits, since two loud 16-bit samples already overflow int16_t.
        int32_t l = 0, r = 0;
        for (int c = 0; c < channels; ++c) (c % 2 == 0 ? l : r) += s[c];
        // Even channels go left and odd ones right, so an odd count gives the left side one more:
        // 5 channels average 3 on the left and 2 on the right. Mono would divide by zero on the
        // right without the max below.
        const int per = (channels + 1) / 2;
        out[f * 2] = static_cast<int16_t>(std::clamp(l / per, -32768, 32767));
        out[f * 2 + 1] = static_cast<int16_t>(std::clamp(r / std::max(1, channels / 2), -32768, 32767));
    }
    return out;
}

// A read cursor over bytes it does not own. `pos` stays within 0 to bytes.size(), which keeps the
// subtraction in OggRead from wrapping.
struct MemoryReader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

// Follows fread: returns whole items, not bytes, and 0 at the end. With 10 bytes left, size 4 and
// count 5, it copies 2 items (8 bytes) and leaves 2 bytes unread.
size_t OggRead(void* ptr, size_t size, size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (r->bytes.size() - r->pos) / size);
    std::memcpy(ptr, r->bytes.data() + r->pos, n * size);
    r->pos += n * size;
    return n;
}
int OggSeek(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(r->pos)
                                        : static_cast<int64_t>(r->bytes.size());
    // Seeking exactly to the end is allowed, as vorbisfile does so to find the stream's length. A
    // refused target leaves the position as it was.
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(r->bytes.size())) return -1;
    r->pos = static_cast<size_t>(target);
    return 0;
}
long OggTell(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->pos); }

bool DecodeOgg(std::span<const uint8_t> bytes, std::vector<int16_t>& pcm, int& rate, int& channels,
               std::string* error) {
    MemoryReader reader{bytes};
    OggVorbis_File vf;
    // No close callback: the bytes belong to the caller, so there is nothing to close.
    const ov_callbacks callbacks{OggRead, OggSeek, nullptr, OggTell};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) return Fail(error, "bad OGG Vorbis stream");
    // From here on `vf` holds memory that no destructor frees, so each return below must call
    // ov_clear first.
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate < 1) {
        ov_clear(&vf);
        return Fail(error, "OGG Vorbis stream without a format");
    }
    rate = static_cast<int>(info->rate);
    channels = info->channels;
    // The header's length is only a claim: reserve no more than a clip may hold.
    if (const ogg_int64_t total = ov_pcm_total(&vf, -1); total > 0)
        pcm.reserve(
            static_cast<size_t>(std::min<int64_t>(total * channels, static_cast<int64_t>(AudioClip::kMaxSamples))));
    char buf[16384];
    int section = 0;
    for (;;) {
        // Asks for signed 2-byte samples in the host's byte order, so the buffer can be copied
        // straight into int16_t. The result is a byte count, not a sample count: 4096 bytes are
        // 2048 samples.
        const long n = ov_read(&vf, buf, sizeof buf, std::endian::native == std::endian::big, 2, 1, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a gap in the stream: the audio after it still plays
        if (n < 0) {
            ov_clear(&vf);
            return Fail(error, "damaged OGG Vorbis stream");
        }
        // A chained file whose later links change format would play at the wrong speed.
        if (section != 0) {
            const vorbis_info* now = ov_info(&vf, section);
            if (!now || now->channels != channels || now->rate != rate) break;
        }
        const size_t samples = static_cast<size_t>(n) / sizeof(int16_t);
        // Checked against what was really decoded and before growing, so the limit holds whatever
        // length the header claims.
        if (pcm.size() + samples > AudioClip::kMaxSamples) {
            ov_clear(&vf);
            return Fail(error, TooLong());
        }
        const size_t old = pcm.size();
        pcm.resize(old + samples);
        std::memcpy(pcm.data() + old, buf, samples * sizeof(int16_t));
    }
    ov_clear(&vf);
    if (pcm.empty()) return Fail(error, "OGG Vorbis stream without audio");
    return true;
}

// Runs the decoder in feed mode: each read may announce a format, ask for more input, finish or
// fail, and may also deliver PCM, which is appended at the bottom of the loop.
bool DecodeMp3(std::span<const uint8_t> bytes, std::vector<int16_t>& pcm, int& rate, int& channels,
               std::string* error) {
    // Clips can be decoded on several worker threads at once, so the library's set-up is guarded
    // to run a single time.
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });
    int err = MPG123_OK;
    // The deleter frees the handle on every way out, including the early returns.
    std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(mpg123_new(nullptr, &err), &mpg123_delete);
    mpg123_handle* mh = handle.get();
    if (!mh) return Fail(error, std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(err));
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted output formats, then allows signed 16-bit alone at each rate the library
    // lists. The division of byte counts by sizeof(int16_t) below depends on this.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(mh) != MPG123_OK) return Fail(error, "cannot open the MP3 decoder");
    rate = 0;
    channels = 0;
    std::vector<unsigned char> out(65536);
    size_t fed = 0;
    bool done = false;
    while (!done) {
        size_t got = 0;
        const int r = mpg123_read(mh, out.data(), out.size(), &got);
        if (r == MPG123_NEW_FORMAT) {
            long rt = 0;
            int ch = 0, enc = 0;
            mpg123_getformat(mh, &rt, &ch, &enc);
            // The format arrives before the first audio, so `channels` is still 0 the first time
            // and the comparison is skipped.
            if (channels != 0 && (ch != channels || rt != rate)) break;  // a mid-stream format change ends the clip
            rate = static_cast<int>(rt);
            channels = ch;
        } else if (r == MPG123_NEED_MORE) {
            // Feeds up to 64 KB at a time. A request for more once everything has been fed means
            // the end of the data, not an error.
            if (fed < bytes.size()) {
                const size_t chunk = std::min<size_t>(bytes.size() - fed, 65536);
                mpg123_feed(mh, bytes.data() + fed, chunk);
                fed += chunk;
            } else {
                done = true;
            }
        } else if (r == MPG123_DONE) {
            done = true;
        } else if (r != MPG123_OK) {
            // Audio decoded before damage is kept: a cut-off download still plays its start.
            if (!pcm.empty()) break;
            return Fail(error, std::string("bad MP3: ") + mpg123_strerror(mh));
        }
        // Runs after the status checks because a read that ends in "need more" or "done" can still
        // have delivered bytes.
        if (got > 0 && channels > 0) {
            if (pcm.size() + got / sizeof(int16_t) > AudioClip::kMaxSamples) return Fail(error, TooLong());
            const size_t old = pcm.size();
            pcm.resize(old + got / sizeof(int16_t));
            std::memcpy(pcm.data() + old, out.data(), (got / sizeof(int16_t)) * sizeof(int16_t));
        }
    }
    if (pcm.empty() || channels == 0) return Fail(error, "MP3 without audio frames");
    // A cut-off download can end inside a frame: keep whole sample frames only.
    pcm.resize(pcm.size() - pcm.size() % static_cast<size_t>(channels));
    return true;
}

}  // namespace

// Each size is tested before the bytes are read, so short or empty input gives Unknown. RIFF alone
// is not enough, as other file types share that container; "WAVE" must follow at byte 8.
AudioClip::Format AudioClip::DetectFormat(std::span<const uint8_t> b) {
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0)
        return Format::Wav;
    if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return Format::Ogg;
    if (b.size() >= 3 && std::memcmp(b.data(), "ID3", 3) == 0) return Format::Mp3;
    // An MP3 without a tag starts with a frame header, whose first eleven bits are set: 0xFF, then
    // for example 0xFB, where 0xFB & 0xE0 is 0xE0.
    if (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0) return Format::Mp3;
    return Format::Unknown;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, std::string name, std::string* error) {
    std::vector<int16_t> pcm;
    int rate = 0, channels = 0;
    bool ok = false;
    switch (DetectFormat(bytes)) {
        case Format::Wav: ok = WavCodec::Decode(bytes, pcm, rate, channels, error); break;
        case Format::Ogg: ok = DecodeOgg(bytes, pcm, rate, channels, error); break;
        case Format::Mp3: ok = DecodeMp3(bytes, pcm, rate, channels, error); break;
        case Format::Unknown: ok = Fail(error, "not a WAV, OGG or MP3 sound"); break;
    }
    if (!ok) return nullptr;
    if (channels < 1 || rate < 1) {
        Fail(error, "sound without a sample rate or channels");
        return nullptr;
    }
    // Done before the rate conversion, so the resampler handles two channels at most.
    if (channels > 2) {
        pcm = FoldToStereo(pcm.data(), pcm.size() / static_cast<size_t>(channels), channels);
        channels = 2;
    }
    // Clips at another rate than the output's are converted here, once, by a sinc
    // resampler, so the mixer never interpolates between samples.
    if (const int out = AudioSystem::outputRate(); out > 0 && out != rate && !pcm.empty()) {
        auto converted = ResampleSinc(pcm.data(), pcm.size() / static_cast<size_t>(channels), channels, rate, out);
        // If the conversion yields nothing, the clip keeps its own samples and rate; AudioMixer
        // still plays it at the right speed, because it steps by the ratio of the two rates.
        if (!converted.empty()) {
            pcm = std::move(converted);
            rate = out;
        }
    }
    return FromPcm(std::move(pcm), rate, channels, std::move(name));
}

// Takes the PCM at the given rate without converting it. More than two channels are refused here,
// not folded, since the mixer reads only the first two.
std::shared_ptr<AudioClip> AudioClip::FromPcm(std::vector<int16_t> interleaved, int frequency, int channels,
                                              std::string name) {
    if (frequency < 1 || channels < 1 || channels > 2) return nullptr;
    // Drops a trailing partial frame: 5 stereo samples become 4, or 2 frames.
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(interleaved), frequency, channels, std::move(name)));
}

}  // namespace engine
