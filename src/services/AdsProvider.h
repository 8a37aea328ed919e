#pragma once

#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "services/AdsBannerSize.h"

class UserPropertiesTracker;

// One ad network as ad mediation sees it: operations, and notifications that mediation
// subscribes to (each may be empty). Notifications arrive on the main thread.
class AdsProvider {
public:
    using Action = std::function<void()>;
    virtual ~AdsProvider() = default;

    Action OnInitialized, OnInterstitialRequest, OnInterstitialRequestFailed, OnInterstitialRequestSuccess,
        OnInterstitialShowSuccess, OnInterstitialShowFailed, OnInterstitialClosed, OnInterstitialRewareded,
        OnInterstitialClicked, OnRewardVideoOpened, OnRewardVideoClosed, OnRewardedVideoAvailabilityChanged,
        OnRewardedVideoAdStarted, OnRewardedVideoAdEnded, OnRewardedVideoAdRewarded, OnRewardedVideoAdShowFailed,
        OnRewardedVideoAdClicked, OnBannerOpen, OnBannerWatched, OnBannerAdLoaded, OnBannerAdClicked,
        OnBannerAdLoadFailed, OnBannerAdLeftApplication, OnBannerAdScreenDismissed, OnBannerAdScreenPresented;

    virtual std::string Name() = 0;
    // The caller starts the returned routine; its first step runs at once.
    virtual engine::Routine Initialize(std::string keyIronsource, UserPropertiesTracker* userPropertiesTracker) = 0;
    virtual void OnApplicationPaused(bool isPaused) = 0;
    virtual void OnEnabled() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewardVideo() = 0;
    virtual void ShowbannerAds(AdsBannerSize size, AdsBannerPosition position) = 0;
    virtual void ShowBannerAdsPlacement(AdsBannerSize size, AdsBannerPosition position, std::string placementName) = 0;
    virtual void HideBannerAds() = 0;
    virtual void DestroyBannerAds() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsRewardVideoReady() = 0;
    virtual bool IsBannerReady() = 0;
    virtual bool IsRewardVideoAvailable() = 0;

protected:
    static void Raise(const Action& action) {
        if (action) action();
    }
};
