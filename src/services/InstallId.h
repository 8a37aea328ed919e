#pragma once

#include <string>

// The one identifier the services send: a random version-4 UUID made on the first run and
// kept in the preferences ("install_id"). It says nothing about the player or the device.
// Any thread.
class InstallId {
public:
    static std::string Get();
    static std::string NewUuid();
    static bool IsValid(const std::string& id);
};
