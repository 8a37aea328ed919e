#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The preference keys. The six named keys are not the names themselves but the decimal
// text of Hash(name): 32-bit FNV-1a over the name's UTF-8 bytes (offset basis 2166136261,
// prime 16777619), written as an unsigned decimal number. The hash is part of the stored
// format: changing it would orphan every player's saved data. Static.
class Keys {
public:
    static constexpr uint32_t Hash(std::string_view name) {
        uint32_t h = 2166136261u;
        for (unsigned char c : name) {
            h ^= c;
            h *= 16777619u;
        }
        return h;
    }
    static std::string HashKey(std::string_view name) { return std::to_string(Hash(name)); }

    static inline const std::string Version = HashKey("Version");
    static inline const std::string FirstOpen = HashKey("FirstOpen");
    static inline const std::string SoundEnabled = HashKey("SoundEnabled");
    static inline const std::string MusicEnabled = HashKey("MusicEnabled");
    static inline const std::string Tutorial = HashKey("Tutorial");
    static inline const std::string UserData = HashKey("UserData");
    // The daily gift's reference time; a plain key, not hashed.
    static inline const std::string GiftDaily = "GiftDaily";

    // Each key with the name it stands for, in the order above (for the developer view).
    static std::vector<std::pair<std::string, std::string>> Named() {
        return {{"Version", Version},           {"FirstOpen", FirstOpen}, {"SoundEnabled", SoundEnabled},
                {"MusicEnabled", MusicEnabled}, {"Tutorial", Tutorial},   {"UserData", UserData},
                {"GiftDaily", GiftDaily}};
    }
};
