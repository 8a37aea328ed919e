#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// What the engine asks of the operating system beyond files, sound and the window: the
// default folders, what the device is, and handing a link to the browser. Static and
// stateless; the desktop backend is POSIX (Linux), a phone backend answers from its own
// APIs. Device and AppPaths are its callers; game code asks them, not this.
class System {
public:
    // The folder of the running executable; empty when unknown.
    static std::filesystem::path ExecutableDir();
    // Where users keep application data: $XDG_DATA_HOME, else ~/.local/share; empty when
    // the user has no home.
    static std::filesystem::path UserDataHome();

    static std::string DeviceModel();
    // The host name; "localhost" when it has none.
    static std::string DeviceName();
    static std::string DeviceType();
    static std::string OperatingSystem();
    // The language part of the user's locale ("en", "fr"), lower case; empty when unset.
    static std::string LanguageCode();
    // The first IPv4 address the host name resolves to, loopback excepted.
    static std::optional<std::string> HostIPv4Address();
    // The first IPv4 address of a network interface that is up, loopback excepted.
    static std::optional<std::string> InterfaceIPv4Address();
    // True when an interface that is up has an address that can reach a server (IPv4, or
    // IPv6 beyond link-local).
    static bool HasRoutableInterface();

    // Starts the system's link opener on a URL the caller has already checked, without a
    // shell, the URL as its one argument, and without waiting for the browser. False when
    // nothing could start.
    static bool OpenLink(const std::string& url);
};

}  // namespace engine
