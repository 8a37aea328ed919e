#pragma once

#include <functional>
#include <string>

namespace engine {

class AudioMixer;
class AudioSource;

// Which device the mixer feeds.
enum class AudioMode {
    None,      // not started yet
    Headless,  // virtual device advanced by exactly each frame's dt (--headless, tests)
    Device,    // a real audio device (engine/platform AudioDevice)
    Silent,    // no device could be opened: a virtual device running in real time
    Manual,    // a test or benchmark calls RenderManual as the device callback
};

// Owns the mixer and the device it feeds, and steps the music clocks once per frame
// (App::Frame calls Update right after the platform events). Static and app-wide; starts
// on first use in the mode picked by UseHeadless (headless unless told otherwise), and
// lives until Shutdown.
class AudioSystem {
public:
    // Picks the device for the next start; the game passes false when it has a window.
    static void UseHeadless(bool headless);
    static void Init();
    // Closes the device; sources keep their settings but stop.
    static void Shutdown();
    static void Update(float unscaledDt);

    static AudioMode mode();
    static int sampleRate();
    // The rate of the mixer made so far, 0 before one is: readable from any thread, and
    // never starts the audio system.
    static int outputRate();
    // The mixer, starting the system if needed.
    static AudioMixer& mixer();

    // Headless only: the music clock reads this much ahead of the frames (negative: behind).
    static void SetHeadlessLead(float seconds);
    static float headlessLead();
    // Extra output latency beyond one device buffer (for devices that queue more).
    static void SetOutputLatency(float seconds);
    // Measuring tools only: take the dummy and disk audio drivers as devices (their output is
    // what was mixed, at their own pace) instead of falling back to the silent clock.
    static void AllowUntimedDrivers(bool allow);

    // Tests and benchmarks: a device driven by hand with a clock of their own.
    static void InitManual(int sampleRate, int bufferFrames, double latencySec, std::function<double()> clock);
    static void RenderManual(float* out, int frames);
    // Replaces the monotonic clock the music clocks read (virtual and manual devices only;
    // a real device's callback always stamps with the steady clock). Cleared by Shutdown.
    static void SetClockForTesting(std::function<double()> clock);
    // Device frames the listener has heard by now (handed frames on virtual devices).
    static double PlayedFrames();
    // Monotonic seconds as the music clocks see them.
    static double Now();

private:
    friend class AudioSource;
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
    static void StartDevice();
    static void FallBackToSilent(const std::string& why);
};

}  // namespace engine
