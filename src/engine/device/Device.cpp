/*
 * Answers questions about the device and its settings, partly from stored values and partly from
 * the System and Network layers. The stored values (test clock, screen size, frame pacing,
 * advertising id) sit in a DeviceState that belongs to the current World, so a new World starts
 * from the defaults. Each access to them takes the state's mutex, which is not recursive: code
 * that holds it must not call another Device method that locks.
 */
#include "engine/device/Device.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "engine/core/World.h"
#include "engine/platform/System.h"

namespace engine {

namespace {

struct DeviceState {
    std::mutex mutex;
    // While set, this replaces the system clock; the time then stands still until it is set again.
    std::optional<std::chrono::system_clock::time_point> now;
    int width = 1080;
    int height = 1920;
    // -1 stands for no target; SetTargetFrameRate stores it for zero and negative rates.
    int targetFrameRate = -1;
    int vSyncCount = 1;
    std::optional<std::string> advertisingId;
};
DeviceState& State() { return CurrentWorld().Get<DeviceState>(); }

}  // namespace

std::chrono::system_clock::time_point Device::Now() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.now ? *s.now : std::chrono::system_clock::now();
}

int64_t Device::UnixSeconds() {
    // The cast drops the fraction: 1.9 s after the epoch gives 1.
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

// The offset is looked up for the given moment, not for today, so daylight saving time is counted
// when it applied then. East of UTC is positive: two hours ahead gives 7200.
int64_t Device::UtcOffsetSeconds(std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    ::localtime_r(&t, &local);
    return local.tm_gmtoff;
}

void Device::SetNowForTesting(std::optional<std::chrono::system_clock::time_point> now) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.now = now;
}

void Device::RequestAdvertisingIdentifier(const std::function<void(const std::string&)>& done) {
    std::string id;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Copied under the lock and handed over after it is released, so the callback may call
        // Device again without a deadlock. The callback runs before this method returns.
        id = s.advertisingId.value_or("");
    }
    if (done) done(id);
}

void Device::SetAdvertisingIdentifierForTesting(std::optional<std::string> id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.advertisingId = std::move(id);
}

void Device::Haptic(HapticImpact impact) {
    const char* name = impact == HapticImpact::Light ? "light" : impact == HapticImpact::Medium ? "medium" : "heavy";
    Log::Info(std::string("haptic impact: ") + name);
}

int Device::screenWidth() {
    std::lock_guard lock(State().mutex);
    return State().width;
}
int Device::screenHeight() {
    std::lock_guard lock(State().mutex);
    return State().height;
}
void Device::SetScreenSize(int width, int height) {
    std::lock_guard lock(State().mutex);
    // Neither side goes below 1, so a ratio of the two never divides by zero.
    State().width = std::max(1, width);
    State().height = std::max(1, height);
}

int Device::targetFrameRate() {
    std::lock_guard lock(State().mutex);
    return State().targetFrameRate;
}
void Device::SetTargetFrameRate(int fps) {
    std::lock_guard lock(State().mutex);
    State().targetFrameRate = fps <= 0 ? -1 : fps;
}
int Device::vSyncCount() {
    std::lock_guard lock(State().mutex);
    return State().vSyncCount;
}
void Device::SetVSyncCount(int count) {
    std::lock_guard lock(State().mutex);
    // Values outside 0 to 4 are clamped, not refused: 7 is stored as 4.
    State().vSyncCount = std::clamp(count, 0, 4);
}

bool Device::OpenURL(const std::string& url) {
    // Without a colon, find returns npos and the whole text is taken as the scheme; the test for
    // "://" below then refuses even a bare "http".
    std::string scheme = url.substr(0, url.find(':'));
    // Schemes ignore case, so "HTTPS" must match too. The unsigned char parameter matters: tolower
    // is undefined for negative values other than EOF.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    // The links come from settings and remote configuration: only web pages may open, never
    // a local file or another program's URL handler.
    const bool control = std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    // All tests must pass before the link leaves the program. Control characters such as a newline
    // are refused anywhere in it, while bytes from 0x80 up, as in UTF-8 text, are compared
    // unsigned and do not count as control.
    if ((scheme != "http" && scheme != "https") || url.find("://") == std::string::npos || control) {
        Log::Warning("OpenURL refused a link that is not a web page: " + url);
        return false;
    }
    if (!System::OpenLink(url)) {
        Log::Error("OpenURL: cannot start xdg-open");
        return false;
    }
    return true;
}

std::string Device::deviceModel() { return System::DeviceModel(); }

std::string Device::deviceName() { return System::DeviceName(); }

std::string Device::deviceType() { return System::DeviceType(); }

std::string Device::operatingSystem() { return System::OperatingSystem(); }

std::string Device::systemLanguage() {
    const std::string code = System::LanguageCode();
    if (code.empty()) return "Unknown";
    // Built once, on the first call that gets here. Keys are lower case and matched exactly, and
    // several codes may share a name, as nb, no and nn do.
    static const std::map<std::string, std::string> names = {
        {"af", "Afrikaans"},  {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
        {"bg", "Bulgarian"},  {"ca", "Catalan"},       {"zh", "Chinese"},       {"cs", "Czech"},
        {"da", "Danish"},     {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},
        {"fo", "Faroese"},    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
        {"el", "Greek"},      {"he", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},
        {"id", "Indonesian"}, {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},
        {"lv", "Latvian"},    {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"no", "Norwegian"},
        {"nn", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
        {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},  {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
        {"tr", "Turkish"},    {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"}};
    // The C and POSIX locales name no language, so they are answered before the table is searched.
    if (code == "c" || code == "posix") return "English";
    auto it = names.find(code);
    return it != names.end() ? it->second : "Unknown";
}

std::optional<std::string> Device::FirstIPv4Address() {
    // The host address from System wins; the network interfaces are searched only when there is
    // none.
    if (auto host = System::HostIPv4Address()) return host;
    std::string fromInterfaces = Network::FirstIPv4Address();
    // Network reports no address as an empty string, which becomes nullopt so that callers have
    // one case to test.
    if (fromInterfaces.empty()) return std::nullopt;
    return fromInterfaces;
}

}  // namespace engine
