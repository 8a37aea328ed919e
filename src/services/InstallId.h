#pragma once

#include <string>

// The one identifier the services send: a random version-4 UUID made on the first run and
// kept in the preferences ("install_id"). It says nothing about the player or the device.
// Any thread. A caller told that the id was just made saves the preferences (off the main
// thread), so the id outlives a run that saves nothing else.
class InstallId {
public:
    static std::string Get(bool* created = nullptr);
    static std::string NewUuid();
    static bool IsValid(const std::string& id);
};
