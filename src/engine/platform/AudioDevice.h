#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The machine's sound output: float stereo at the rate the device settled on, pulled by a
// callback on the device's own thread. Opened paused by AudioSystem, which owns it and
// closes it (destroys it) before the mixer the callback reads. The SDL backend implements
// it; nothing else knows which audio driver runs.
class AudioDevice {
public:
    // Fills `frames` interleaved stereo frames; runs on the device's thread.
    using Callback = std::function<void(float* out, int frames)>;
    // The output's own word on its queue, where the driver gives one (a PulseAudio server
    // does): asked at `requestSec`, answered at `replySec` (steady clock), `queuedSec` of
    // the handed frames were still to be heard. Runs on a thread of the device's.
    using QueueReport = std::function<void(double requestSec, double replySec, double queuedSec)>;

    // The default output near `rate` Hz with about `bufferFrames` per callback. Nothing
    // (and why in `error`) when no device opens, or when the only driver does not keep
    // real time (dummy, disk) and `allowUntimedDrivers` is false.
    static std::unique_ptr<AudioDevice> Open(int rate, int bufferFrames, bool allowUntimedDrivers, Callback callback,
                                             QueueReport queueReport, std::string* error);

    virtual ~AudioDevice() = default;
    virtual int rate() const = 0;
    virtual int bufferFrames() const = 0;
    virtual const std::string& driver() const = 0;
    // Starts the callbacks (and the queue reports).
    virtual void Start() = 0;
};

}  // namespace engine
