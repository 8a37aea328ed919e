/*
 * Implements the console commands as static functions that return their reply as text. Register
 * wraps each one in a callable taking the argument list and files it under a name and an argument
 * count. For the ad commands the reply only confirms that the call was made; what came of it goes
 * to the log, where callbacks are given.
 */
#include "services/GMCommand.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/QualitySettings.h"
#include "services/AdHelper.h"
#include "services/DevConsole.h"
#include "services/GameInitialManager.h"
#include "services/UserPropertiesTracker.h"

std::string GMCommand::Help() { return DevConsole::Get().HelpAll(); }

std::string GMCommand::Help(const std::string& command) { return DevConsole::Get().HelpFor(command); }

std::string GMCommand::Quality(int value) {
    engine::QualitySettings::SetQualityLevel(value);
    // The level is read back from the engine, so the reply shows what is in force and not simply
    // what was asked for.
    return "Quality now set to: " + CheckQuality();
}

std::string GMCommand::CheckQuality() {
    return engine::QualitySettings::levelName() + " (" + std::to_string(engine::QualitySettings::GetQualityLevel()) +
           ")";
}

std::string GMCommand::InitAds() {
    AdHelper* ads = AdHelper::Instance();
    // The flag keeps the command from initialising ads again after start-up has done so. If the
    // settings were not read, an empty key is passed.
    if (!ads->initialized) {
        const auto& settings = GameInitialManager::Instance()->InitSettingData();
        ads->Initialize(settings ? settings->ironsrc_android_key : std::string(), UserPropertiesTracker::Instance());
    }
    return "Call Open Ads initialized";
}

std::string GMCommand::AdsFull() {
    // No callbacks are given, so this command logs no outcome of its own.
    AdHelper::ShowInterstitial(nullptr, nullptr, ClickShowAdsType::IntertitialAds);
    return "Call Open Ads Full";
}

std::string GMCommand::AdsReward() {
    AdHelper::ShowRewardVideo(
        RewardType::Ruby, [] { engine::Log::Info("GMTool: on watched ad reward"); },
        [] { engine::Log::Info("GMTool: on failed watch video reward"); });
    return "Call Open Ads reward";
}

std::string GMCommand::AdsBanner() {
    if (AdHelper* ads = AdHelper::Instance())
        ads->ShowBannerAds(
            RewardType::Ruby, AdsBannerPosition::BOTTOM,
            [] { engine::Log::Info("GMTool: on show banner ads success"); },
            [] { engine::Log::Info("GMTool: on show banner ads fail"); });
    return "Call Open Ads Banner";
}

void GMCommand::Register(DevConsole& console) {
    // The argument-free Help marks the whole set as registered; renaming or removing it would
    // defeat this check.
    if (console.Find("Help", 0)) return;
    // Adapts a function without arguments to the console's signature. The parameter type also
    // selects the right overload of Help.
    auto plain = [](std::string (*run)()) { return [run](const std::vector<std::string>&) { return run(); }; };
    console.Register({"Help", "Display all available command", "", 0, plain(&GMCommand::Help)});
    console.Register({"Help", "Display a specific command", "", 1,
                      [](const std::vector<std::string>& args) { return Help(args[0]); }});
    console.Register({"Quality", "Change current quality settings.",
                      "Params> 0: Fastest, 1: Fast, 2: Simple, 3: Good, 4: Beautiful, 5: Fantastic.", 1,
                      [](const std::vector<std::string>& args) {
                          int value = 0;
                          const std::string& text = args[0];
                          // The whole text must be a number that fits an int: "3" passes, "3x"
                          // stops early, and "", "+3" and "99999999999" give an error. The range
                          // is not checked here, so "9" goes on to the engine.
                          auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
                          if (error != std::errc() || end != text.data() + text.size())
                              return "Quality takes a whole number: " + DevConsole::Get().HelpFor("Quality");
                          return Quality(value);
                      }});
    console.Register({"CheckQuality", "Get current quality settings.", "", 0, plain(&GMCommand::CheckQuality)});
    console.Register({"InitAds", "AdsInitialized", "", 0, plain(&GMCommand::InitAds)});
    console.Register({"AdsFull", "AdsFull", "", 0, plain(&GMCommand::AdsFull)});
    console.Register({"AdsReward", "AdsReward", "", 0, plain(&GMCommand::AdsReward)});
    console.Register({"AdsBanner", "AdsBanner", "", 0, plain(&GMCommand::AdsBanner)});
}
