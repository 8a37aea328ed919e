#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class HapticImpact { Light, Medium, Heavy };

// The device services the game asks of the machine: the local clock, haptic pulses, the
// screen size, frame pacing settings, opening a web page, and what the device and the
// build are. Static and app-wide. The platform backend writes the screen size and reads
// the frame pacing settings each frame; everything else is for the game.
class Device {
public:
    // The local clock. Tests can pin it (and move it, backwards too) with SetNowForTesting.
    static std::chrono::system_clock::time_point Now();
    static int64_t UnixSeconds();
    // Seconds the local time zone is ahead of UTC at `at` (daylight saving included).
    static int64_t UtcOffsetSeconds(std::chrono::system_clock::time_point at);
    static void SetNowForTesting(std::optional<std::chrono::system_clock::time_point> now);

    // A short impact pulse. Desktops have no motor: it is logged ("haptic impact: medium").
    static void Haptic(HapticImpact impact);

    static int screenWidth();
    static int screenHeight();
    static void SetScreenSize(int width, int height);

    // Frames per second the frame loop aims for; -1: as fast as allowed (vsync decides).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // 0: no vertical sync; 1: wait for every vertical blank.
    static int vSyncCount();
    static void SetVSyncCount(int count);

    // Opens an http or https page in the system browser (xdg-open, run without a shell,
    // the URL as its one argument). False when the URL is refused or nothing could start.
    static bool OpenURL(const std::string& url);

    static std::string deviceModel();
    static std::string deviceName();
    static std::string deviceType();
    static std::string operatingSystem();
    // The language's English name ("English", "French", ...), "Unknown" if not known.
    static std::string systemLanguage();
    // The first IPv4 address of the device's own host name, else of an interface that is
    // up; nothing when the device has none.
    static std::optional<std::string> FirstIPv4Address();

    // The advertising identifier, answered to `done`, empty when the device has none (a
    // desktop has none unless a test sets one). Answers before returning.
    static void RequestAdvertisingIdentifier(const std::function<void(const std::string&)>& done);
    static void SetAdvertisingIdentifierForTesting(std::optional<std::string> id);

    static std::string applicationIdentifier() { return STRUMLINE_APP_IDENTIFIER; }
    static std::string applicationVersion() { return STRUMLINE_APP_VERSION; }
    static std::string productName() { return STRUMLINE_PRODUCT_NAME; }
};

}  // namespace engine
