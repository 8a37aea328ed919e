#pragma once

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "services/ClickShowAdsType.h"
#include "services/RewardType.h"
#include "services/SingletonMono.h"

class UserPropertiesTracker;

// Ad mediation. This build has no ad provider: Initialize records that it ran and logs
// that ads stay off, so every ad request answers as unavailable. A scene component of the
// service scene, found or made on first access.
class AdHelper : public Korvalin::Utils::SingletonMono<AdHelper> {
public:
    bool initialized = false;

    void Initialize(const std::string& keyIronsource, UserPropertiesTracker* userPropertiesTracker);
    // No provider, so nothing is ever ready.
    bool IsAnyProviderReady() const { return false; }
    // So a rewarded video is never watched: every request answers through onFailed, at once.
    static void ShowRewardVideo(RewardType type, std::function<void()> onWatched, std::function<void()> onFailed);
    // Nor is an interstitial shown: every request answers through onFailed, at once.
    static void ShowInterstitial(std::function<void()> onSuccess, std::function<void()> onFailed,
                                 ClickShowAdsType type);

    // Stands in for a provider (tests, and an ad network once one exists): when set, the
    // requests go to it instead of failing.
    using VideoProvider = std::function<void(RewardType, std::function<void()>, std::function<void()>)>;
    using InterstitialProvider = std::function<void(ClickShowAdsType, std::function<void()>, std::function<void()>)>;
    static VideoProvider& videoProvider() { return engine::CurrentWorld().Get<Providers>().video; }
    static InterstitialProvider& interstitialProvider() { return engine::CurrentWorld().Get<Providers>().interstitial; }

    // Tests: how many times Initialize ran in this world.
    static int& initializeCount() { return engine::CurrentWorld().Get<Counts>().initialize; }

private:
    struct Providers {
        VideoProvider video;
        InterstitialProvider interstitial;
    };
    struct Counts {
        int initialize = 0;
    };
};
