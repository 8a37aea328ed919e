#pragma once

#include <array>
#include <string>

// The short messages the game shows in the notification popup, as the player reads them.
namespace NotificationTexts {

inline constexpr const char* NetworkError = "Network Error";
inline constexpr const char* AudioError = "Audio Error";
inline constexpr const char* AdsFail = "Ads Fail";
inline constexpr const char* NotEnoughGem = "NOT ENOUGH GEM";
inline constexpr const char* LoadingFail = "Loading Fail";
inline constexpr const char* NotReady = "Not Ready";
inline constexpr const char* ComingSoon = "Coming Soon";

// A song that unlocks at a player level; the line breaks after AT.
inline std::string UnlockAtLevel(int level) { return "UNLOCK AT \n LEVEL " + std::to_string(level); }

inline constexpr std::array<const char*, 7> Fixed = {NetworkError, AudioError, AdsFail,   NotEnoughGem,
                                                     LoadingFail,  NotReady,   ComingSoon};

}  // namespace NotificationTexts
