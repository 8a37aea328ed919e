#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Decoded sound: interleaved signed 16-bit PCM at the file's own rate (the audio output's,
// resampled, when one is open at another) and channel count.
// Made from MP3, OGG Vorbis or WAV bytes by Decode; shared (shared_ptr) by the sources
// that play it and by the mixer while it mixes, so it lives as long as anyone plays it.
// Immutable once made, so any thread may read it; Decode itself may run on a worker.
class AudioClip {
public:
    enum class Format { Unknown, Wav, Ogg, Mp3 };
    // A few megabytes of compressed audio can decode to hours: a clip holds at most this
    // many samples (over 20 minutes of 48 kHz stereo), and a longer sound is refused.
    static constexpr size_t kMaxSamples = size_t{1} << 27;

    // Picks the decoder from the bytes' signature. Nothing (and the reason in `error`)
    // when the bytes are not a sound any decoder accepts.
    static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string name = {},
                                             std::string* error = nullptr);
    // A clip from PCM already in memory (generated sounds, tests).
    static std::shared_ptr<AudioClip> FromPcm(std::vector<int16_t> interleaved, int frequency, int channels,
                                              std::string name = {});
    static Format DetectFormat(std::span<const uint8_t> bytes);

    const std::string& name() const { return m_name; }
    // Seconds.
    float length() const {
        return m_frequency > 0 ? static_cast<float>(static_cast<double>(samples()) / m_frequency) : 0;
    }
    int frequency() const { return m_frequency; }
    int channels() const { return m_channels; }
    // Sample frames (one sample per channel each).
    int64_t samples() const { return m_channels > 0 ? static_cast<int64_t>(m_pcm.size()) / m_channels : 0; }
    const std::vector<int16_t>& pcm() const { return m_pcm; }

private:
    AudioClip(std::vector<int16_t> pcm, int frequency, int channels, std::string name)
        : m_pcm(std::move(pcm)), m_frequency(frequency), m_channels(channels), m_name(std::move(name)) {}

    std::vector<int16_t> m_pcm;
    int m_frequency;
    int m_channels;
    std::string m_name;
};

}  // namespace engine
