#pragma once

#include <string>

class DevConsole;

// The game's own developer-console commands: help, graphics quality, and manual tests of
// the ad flows. Each returns the text the console prints.
class GMCommand {
public:
    static std::string Help();
    static std::string Help(const std::string& command);
    static std::string Quality(int value);
    static std::string CheckQuality();
    static std::string InitAds();
    static std::string AdsFull();
    static std::string AdsReward();
    static std::string AdsBanner();

    // Adds the commands to the console, once per world.
    static void Register(DevConsole& console);
};
