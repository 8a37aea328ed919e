/*
 * Plays the stereo float audio that a callback mixes, through an SDL output device.
 * AudioDevice::Open returns the device paused, and Start sets it running; from then on SDL calls
 * Pull on its own audio thread, and Pull forwards to the callback. Under the pulseaudio driver,
 * Start also launches a PulseQueueProbe that delivers queue reports from another thread.
 */
#include <SDL.h>

#include "engine/platform/AudioDevice.h"
#include "engine/platform/pulse/PulseQueueProbe.h"

namespace engine {

namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice(Callback callback, QueueReport queueReport)
        : m_callback(std::move(callback)), m_queueReport(std::move(queueReport)) {}
    // The probe's thread stops first, then the device closes so that no callback can run while the
    // members go. The tests let this also clean up after an Open that failed halfway.
    ~SdlAudioDevice() override {
        m_probe.reset();
        if (m_id) SDL_CloseAudioDevice(m_id);
        if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // SDL holds this object's address as userdata, so it must stay where it is.
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Open(int rate, int bufferFrames, bool allowUntimed, std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return Fail(error, std::string("cannot start audio: ") + SDL_GetError());
        // Set at once, so the destructor undoes the init if a later step fails.
        m_subsystem = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        m_driver = driver ? driver : "";
        // These drivers consume audio as fast or as slow as they like: fine for checking what
        // was mixed, useless as a clock.
        if ((m_driver == "dummy" || m_driver == "disk") && !allowUntimed)
            return Fail(error, "the " + m_driver + " driver does not keep time");
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(bufferFrames);
        want.callback = &SdlAudioDevice::Pull;
        want.userdata = this;
        SDL_AudioSpec have{};
        // Only the rate and buffer size may differ from the request, so they are read back from
        // `have`. SDL converts format and channels itself, so Pull gets stereo floats.
        m_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (m_id == 0) return Fail(error, std::string("cannot open a device: ") + SDL_GetError());
        m_rate = have.freq;
        m_bufferFrames = have.samples;
        return true;
    }

    int rate() const override { return m_rate; }
    int bufferFrames() const override { return m_bufferFrames; }
    const std::string& driver() const override { return m_driver; }
    void Start() override {
        SDL_PauseAudioDevice(m_id, 0);
        // SDL cannot say how much a sound server holds behind its callbacks; the server can.
        if (m_driver == "pulseaudio" && !m_probe) m_probe = PulseQueueProbe::Start(m_queueReport);
    }

private:
    static bool Fail(std::string* error, std::string why) {
        if (error) *error = std::move(why);
        return false;
    }
    // SDL counts bytes and the callback counts frames of two floats: 4096 bytes are 512 frames.
    static void SDLCALL Pull(void* self, Uint8* stream, int len) {
        static_cast<SdlAudioDevice*>(self)->m_callback(reinterpret_cast<float*>(stream),
                                                       len / static_cast<int>(2 * sizeof(float)));
    }

    Callback m_callback;
    QueueReport m_queueReport;
    // Null until Start, and after it for drivers other than pulseaudio.
    std::unique_ptr<PulseQueueProbe> m_probe;
    SDL_AudioDeviceID m_id = 0;
    bool m_subsystem = false;
    int m_rate = 0;
    int m_bufferFrames = 0;
    std::string m_driver;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(int rate, int bufferFrames, bool allowUntimedDrivers, Callback callback,
                                               QueueReport queueReport, std::string* error) {
    auto device = std::make_unique<SdlAudioDevice>(std::move(callback), std::move(queueReport));
    if (!device->Open(rate, bufferFrames, allowUntimedDrivers, error)) return nullptr;
    return device;
}

}  // namespace engine
