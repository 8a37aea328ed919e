#include "engine/device/Device.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct DeviceState {
    std::mutex mutex;
    std::optional<std::chrono::system_clock::time_point> now;
    int width = 1080;
    int height = 1920;
    int targetFrameRate = -1;
    int vSyncCount = 1;
};
DeviceState& State() { return CurrentWorld().Get<DeviceState>(); }

std::string ReadLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

}  // namespace

std::chrono::system_clock::time_point Device::Now() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.now ? *s.now : std::chrono::system_clock::now();
}

int64_t Device::UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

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
    State().vSyncCount = std::clamp(count, 0, 4);
}

bool Device::OpenURL(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    // The links come from settings and remote configuration: only web pages may open, never
    // a local file or another program's URL handler.
    const bool control = std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if ((scheme != "http" && scheme != "https") || url.find("://") == std::string::npos || control) {
        Log::Warning("OpenURL refused a link that is not a web page: " + url);
        return false;
    }
    // The exec closes this pipe's write end; a byte on it means the exec failed.
    int execFailed[2];
    if (::pipe2(execFailed, O_CLOEXEC) != 0) {
        Log::Error("OpenURL: cannot start xdg-open");
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(execFailed[0]);
        ::close(execFailed[1]);
        Log::Error("OpenURL: cannot start xdg-open");
        return false;
    }
    if (child == 0) {
        // A grandchild runs the opener, so that nobody has to wait for the browser and no
        // zombie is left behind; the child only reports whether the exec worked.
        const pid_t grandchild = ::fork();
        if (grandchild < 0) ::_exit(127);
        if (grandchild == 0) {
            ::setsid();
            const int devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                ::dup2(devNull, STDIN_FILENO);
                ::close(devNull);
            }
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            ::execvp("xdg-open", argv);
            const char failed = 1;
            [[maybe_unused]] const ssize_t n = ::write(execFailed[1], &failed, 1);
            ::_exit(127);
        }
        ::close(execFailed[1]);
        char byte = 0;
        ssize_t got;
        do {
            got = ::read(execFailed[0], &byte, 1);
        } while (got < 0 && errno == EINTR);
        ::_exit(got == 0 ? 0 : 127);
    }
    ::close(execFailed[0]);
    ::close(execFailed[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Error("OpenURL: cannot start xdg-open");
        return false;
    }
    return true;
}

std::string Device::deviceModel() {
    const std::string vendor = ReadLine("/sys/devices/virtual/dmi/id/sys_vendor");
    const std::string product = ReadLine("/sys/devices/virtual/dmi/id/product_name");
    if (product.empty()) return "PC";
    return vendor.empty() ? product : product + " (" + vendor + ")";
}

std::string Device::deviceName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
    return name;
}

std::string Device::deviceType() { return "Desktop"; }

std::string Device::operatingSystem() {
    utsname u{};
    std::string kernel = "Linux";
    if (::uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release;
    std::string pretty;
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("PRETTY_NAME=")) continue;
        pretty = line.substr(12);
        if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"')
            pretty = pretty.substr(1, pretty.size() - 2);
    }
    return kernel + (pretty.empty() ? "" : " " + pretty) + (sizeof(void*) == 8 ? " 64bit" : " 32bit");
}

std::string Device::systemLanguage() {
    const char* locale = nullptr;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && v[0]) {
            locale = v;
            break;
        }
    }
    if (!locale) return "Unknown";
    std::string code(locale);
    code = code.substr(0, code.find_first_of("_.@"));
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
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
    if (code == "c" || code == "posix") return "English";
    auto it = names.find(code);
    return it != names.end() ? it->second : "Unknown";
}

std::optional<std::string> Device::FirstIPv4Address() {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::optional<std::string> out;
    if (::getaddrinfo(deviceName().c_str(), nullptr, &hints, &list) == 0) {
        for (addrinfo* a = list; a && !out; a = a->ai_next) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            // Debian maps the host name to 127.0.1.1, which tells a peer nothing.
            if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
            char text[INET_ADDRSTRLEN] = {};
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out = text;
        }
        ::freeaddrinfo(list);
    }
    if (!out) {
        std::string fromInterfaces = Network::FirstIPv4Address();
        if (!fromInterfaces.empty()) out = std::move(fromInterfaces);
    }
    return out;
}

}  // namespace engine
