#include "engine/audio/AudioSystem.h"

#include <atomic>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/SteadyClock.h"
#include "engine/core/World.h"
#include "engine/platform/AudioDevice.h"

namespace engine {

namespace {

// The rate every shipped clip shares: asked of the device so the music plays sample for
// sample, with nothing resampled (a device that insists on another rate gets clips
// resampled once as they decode).
constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;

struct AudioState {
    AudioMode mode = AudioMode::None;
    bool wantHeadless = true;
    std::unique_ptr<AudioMixer> mixer;
    std::unique_ptr<AudioDevice> device;
    float lead = 0;
    float latency = 0;
    double virtualFrames = 0;  // fractional carry of the virtual devices
    double lastNow = 0;
    std::function<double()> clock;
    std::vector<AudioSource*> sources;
    bool fallbackLogged = false;
    bool allowUntimed = false;
    // The mixer's rate, for decoders on any thread; 0 while there is no mixer.
    std::atomic<int> outputRate{0};

    AudioState() = default;
    AudioState(const AudioState&) = delete;
    AudioState& operator=(const AudioState&) = delete;
    // The device's thread reads the mixer: stop it before the mixer goes.
    ~AudioState() { device.reset(); }
};

AudioState& State() { return CurrentWorld().Get<AudioState>(); }

}  // namespace

void AudioSystem::UseHeadless(bool headless) { State().wantHeadless = headless; }

double AudioSystem::Now() {
    auto& s = State();
    return s.clock ? s.clock() : SteadySeconds();
}

void AudioSystem::SetClockForTesting(std::function<double()> clock) {
    auto& s = State();
    s.clock = std::move(clock);
    s.lastNow = Now();
}

void AudioSystem::FallBackToSilent(const std::string& why) {
    auto& s = State();
    if (!s.fallbackLogged) {
        s.fallbackLogged = true;
        Log::Warning("no audio device (" + why + "); the game goes on silently on a real-time clock");
    }
    s.mode = AudioMode::Silent;
    s.mixer = std::make_unique<AudioMixer>(kRate, kBufferFrames, 0);
    s.outputRate.store(s.mixer->sampleRate(), std::memory_order_release);
    s.lastNow = Now();
}

void AudioSystem::StartDevice() {
    auto& s = State();
    std::string error;
    // The callback runs on the device's thread, which must not look up the current world.
    AudioState* state = &s;
    s.device = AudioDevice::Open(
        kRate, kBufferFrames, s.allowUntimed,
        [state](float* out, int frames) { state->mixer->Render(out, frames, SteadySeconds()); },
        [state](double requestSec, double replySec, double queuedSec) {
            state->mixer->OnQueueReport(requestSec, replySec, queuedSec);
        },
        &error);
    if (!s.device) {
        FallBackToSilent(error);
        return;
    }
    s.mixer = std::make_unique<AudioMixer>(s.device->rate(), s.device->bufferFrames(), s.latency);
    s.outputRate.store(s.mixer->sampleRate(), std::memory_order_release);
    s.mode = AudioMode::Device;
    Log::Info("audio: " + s.device->driver() + " driver, " + std::to_string(s.device->rate()) + " Hz, " +
              std::to_string(s.device->bufferFrames()) + " frames per buffer");
    s.device->Start();
}

void AudioSystem::Init() {
    auto& s = State();
    if (s.mode != AudioMode::None) return;
    if (s.wantHeadless) {
        s.mode = AudioMode::Headless;
        s.mixer = std::make_unique<AudioMixer>(kRate, kBufferFrames, 0);
        s.outputRate.store(s.mixer->sampleRate(), std::memory_order_release);
    } else {
        StartDevice();
    }
    s.virtualFrames = 0;
}

void AudioSystem::InitManual(int sampleRate, int bufferFrames, double latencySec, std::function<double()> clock) {
    Shutdown();
    auto& s = State();
    s.clock = std::move(clock);
    s.mode = AudioMode::Manual;
    s.mixer = std::make_unique<AudioMixer>(sampleRate, bufferFrames, latencySec);
    s.outputRate.store(s.mixer->sampleRate(), std::memory_order_release);
}

void AudioSystem::RenderManual(float* out, int frames) {
    auto& s = State();
    ENGINE_ASSERT(s.mode == AudioMode::Manual && "AudioSystem::RenderManual needs InitManual first");
    s.mixer->Render(out, frames, Now());
}

void AudioSystem::Shutdown() {
    auto& s = State();
    s.device.reset();
    for (AudioSource* source : s.sources) source->OnAudioReset();
    s.mixer.reset();
    s.outputRate.store(0, std::memory_order_release);
    s.mode = AudioMode::None;
    s.clock = nullptr;
    s.lead = 0;
    s.virtualFrames = 0;
}

AudioMode AudioSystem::mode() { return State().mode; }

int AudioSystem::sampleRate() { return mixer().sampleRate(); }

int AudioSystem::outputRate() { return World::HasCurrent() ? State().outputRate.load(std::memory_order_acquire) : 0; }

AudioMixer& AudioSystem::mixer() {
    Init();
    return *State().mixer;
}

void AudioSystem::SetHeadlessLead(float seconds) { State().lead = seconds; }
float AudioSystem::headlessLead() { return State().lead; }
void AudioSystem::SetOutputLatency(float seconds) { State().latency = std::max(0.0f, seconds); }
void AudioSystem::AllowUntimedDrivers(bool allow) { State().allowUntimed = allow; }

void AudioSystem::Register(AudioSource* source) { State().sources.push_back(source); }

void AudioSystem::Unregister(AudioSource* source) {
    auto& v = State().sources;
    v.erase(std::remove(v.begin(), v.end(), source), v.end());
}

double AudioSystem::PlayedFrames() {
    AudioMixer& m = mixer();
    const AudioMode mode = State().mode;
    if (mode == AudioMode::Headless || mode == AudioMode::Silent) return static_cast<double>(m.handedFrames());
    return m.PlayedFrames(Now());
}

void AudioSystem::Update(float unscaledDt) {
    Init();
    auto& s = State();
    const double now = Now();
    bool exact = false;
    double elapsed = 0;
    if (s.mode == AudioMode::Headless) {
        elapsed = std::max(0.0f, unscaledDt);
        exact = true;
    } else if (s.mode == AudioMode::Silent) {
        elapsed = std::max(0.0, now - s.lastNow);
        s.lastNow = now;
        exact = true;
    }
    if (exact) {
        // The virtual device plays exactly what the elapsed time is worth, carrying the
        // fraction of a frame over so that no time is lost across frames.
        s.virtualFrames += elapsed * s.mixer->sampleRate();
        const auto frames = static_cast<int64_t>(std::floor(s.virtualFrames));
        s.virtualFrames -= static_cast<double>(frames);
        s.mixer->AdvanceExact(frames);
    }
    const double played = exact ? static_cast<double>(s.mixer->handedFrames()) : s.mixer->PlayedFrames(now);
    const double lead = s.mode == AudioMode::Headless ? s.lead : 0.0;
    // A copy: a source's clock step never adds or removes sources, but stay safe if it does.
    const std::vector<AudioSource*> sources = s.sources;
    for (AudioSource* source : sources) source->StepClock(played, now, exact, lead);
}

}  // namespace engine
