/*
 * Answers questions about the machine from environment variables, /proc, /sys, /etc/os-release,
 * the resolver and the interface list, and falls back to a fixed or empty answer when a source
 * gives nothing. HostIPv4Address resolves the name DeviceName returns, and the two interface
 * queries share one walk over the running interfaces. OpenLink is the one function that starts
 * processes; it uses two forks and a pipe to learn whether the opener could be run.
 */
#include "engine/platform/System.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "engine/platform/Files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// The first line of a small system file, trailing space trimmed.
std::string FirstLine(const char* path) {
    // A failed read carries no bytes, so a missing file, or one above 4096 bytes, gives an empty
    // line.
    const FileBytes read = Files::Read(path, 4096);
    std::string line(read.bytes.begin(), read.bytes.end());
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}
// Calls fn once per address, so an interface with several addresses comes up several times, until
// fn returns true. The list is freed at the end, so fn must copy what it wants to keep.
template <class Fn>
void ForEachUpInterface(Fn&& fn) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING) || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        if (fn(*a)) break;
    }
    freeifaddrs(list);
}
}  // namespace

fs::path System::ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path System::UserDataHome() {
    // A relative value is ignored, since its meaning would change with the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg);
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        // The password database is asked only when HOME is unset or empty.
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    if (home && home[0]) return fs::path(home) / ".local" / "share";
    return {};
}

std::string System::DeviceModel() {
    const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (product.empty()) return "PC";
    return vendor.empty() ? product : product + " (" + vendor + ")";
}

std::string System::DeviceName() {
    char name[256] = {};
    // Leaving out the last byte keeps it zero, so a name cut to fit is still terminated.
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
    return name;
}

std::string System::DeviceType() { return "Desktop"; }

std::string System::OperatingSystem() {
    utsname u{};
    std::string kernel = "Linux";
    if (::uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release;
    std::string pretty;
    const FileBytes release = Files::Read("/etc/os-release", 64 * 1024);
    const std::string text(release.bytes.begin(), release.bytes.end());
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        // Advances before the line is tested, so that continue cannot loop on the same line. On a
        // last line without a newline this gives size + 1, which ends the loop.
        at = end + 1;
        if (!line.starts_with("PRETTY_NAME=")) continue;
        pretty = line.substr(12);
        // Strips a matching pair of double quotes; the size test keeps a lone quote from counting
        // as both ends.
        if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"')
            pretty = pretty.substr(1, pretty.size() - 2);
    }
    return kernel + (pretty.empty() ? "" : " " + pretty) + (sizeof(void*) == 8 ? " 64bit" : " 32bit");
}

std::string System::LanguageCode() {
    // LC_ALL overrides LC_MESSAGES, which overrides LANG; an empty variable counts as unset.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !v[0]) continue;
        std::string code(v);
        // "en_US.UTF-8" gives "en" and "de@euro" gives "de"; without a separator the whole value
        // stays.
        code = code.substr(0, code.find_first_of("_.@"));
        std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
        return code;
    }
    return {};
}

std::optional<std::string> System::HostIPv4Address() {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::optional<std::string> out;
    if (::getaddrinfo(DeviceName().c_str(), nullptr, &hints, &list) == 0) {
        for (addrinfo* a = list; a && !out; a = a->ai_next) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            // Debian maps the host name to 127.0.1.1, which tells a peer nothing.
            if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
            char text[INET_ADDRSTRLEN] = {};
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out = text;
        }
        ::freeaddrinfo(list);
    }
    return out;
}

std::optional<std::string> System::InterfaceIPv4Address() {
    std::optional<std::string> out;
    ForEachUpInterface([&](const ifaddrs& a) {
        if (a.ifa_addr->sa_family != AF_INET) return false;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a.ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out = text;
        // True ends the walk, so the first address that converts to text is kept.
        return out.has_value();
    });
    return out;
}

bool System::HasRoutableInterface() {
    bool found = false;
    ForEachUpInterface([&](const ifaddrs& a) {
        if (a.ifa_addr->sa_family == AF_INET) found = true;
        if (a.ifa_addr->sa_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a.ifa_addr);
            // A link-local address alone reaches no server.
            if (!IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr)) found = true;
        }
        return found;
    });
    return found;
}

bool System::OpenLink(const std::string& url) {
    // The exec closes this pipe's write end; a byte on it means the exec failed.
    int execFailed[2];
    if (::pipe2(execFailed, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(execFailed[0]);
        ::close(execFailed[1]);
        return false;
    }
    if (child == 0) {
        // A grandchild runs the opener, so that nobody has to wait for the browser and no
        // zombie is left behind; the child only reports whether the exec worked.
        const pid_t grandchild = ::fork();
        // Exit code 127 reaches the parent through waitpid and makes OpenLink return false.
        if (grandchild < 0) ::_exit(127);
        if (grandchild == 0) {
            ::setsid();
            // The opener gets an empty standard input, so it cannot take input meant for the game;
            // its output streams stay as inherited.
            const int devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                ::dup2(devNull, STDIN_FILENO);
                ::close(devNull);
            }
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            ::execvp("xdg-open", argv);
            // Reached only when execvp has failed, since a successful exec does not return.
            const char failed = 1;
            [[maybe_unused]] const ssize_t n = ::write(execFailed[1], &failed, 1);
            ::_exit(127);
        }
        ::close(execFailed[1]);
        // The child has just closed its own write end; otherwise the read below would never see
        // the end of the pipe.
        char byte = 0;
        ssize_t got;
        do {
            got = ::read(execFailed[0], &byte, 1);
        } while (got < 0 && errno == EINTR);
        ::_exit(got == 0 ? 0 : 127);
    }
    ::close(execFailed[0]);
    ::close(execFailed[1]);
    // The wait is short, because the child exits as soon as the exec has worked or failed. Success
    // means that the opener started, not that a page was shown.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
