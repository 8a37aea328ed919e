#pragma once

#include <functional>
#include <string>

#include "engine/core/World.h"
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

    // Tests: how many times Initialize ran in this world.
    static int& initializeCount() { return engine::CurrentWorld().Get<Counts>().initialize; }

private:
    struct Counts {
        int initialize = 0;
    };
};
