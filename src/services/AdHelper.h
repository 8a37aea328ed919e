#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "services/AdsBannerSize.h"
#include "services/AdsProvider.h"
#include "services/AnalyticParameters.h"
#include "services/ClickShowAdsType.h"
#include "services/RewardType.h"
#include "services/SingletonMono.h"

class UserPropertiesTracker;

// The one entry point for ads: keeps the ad providers in priority order and falls through
// them, guards each request with time-outs, stands an interstitial in for a rewarded video
// that does not open, and reports every step to analytics. A scene component of the
// service scene; the first to wake is the instance and a later one removes itself.
class AdHelper : public Korvalin::Utils::SingletonMono<AdHelper> {
public:
    using Action = std::function<void()>;
    using ClickShowAdsType = Korvalin::Utils::ClickShowAdsType;
    static constexpr int NumberRetryIntertitial = 3;

    std::vector<std::string> adsProviders{"IronSource"};
    std::map<std::string, std::unique_ptr<AdsProvider>> adsProvidersMap;
    int nInitializedAdsProviders = 0;
    std::vector<AdsProvider*> interstitialProviders;
    int iInterstitalProvider = 0;
    std::vector<AdsProvider*> rewardVideoProviders;
    int iRewardVideoProvider = 0;
    RewardType typeReward = RewardType::Ruby;
    bool openingRewardVideo = false;
    int indexTimeout = 0;
    ClickShowAdsType clickShowAdsType = ClickShowAdsType::RewardVideoAds;
    Action onRewardVideoFailed, onRewardVideoWatched;
    Action onIntertitialFailed, onIntertitialWatched;
    Action onBannerFailed, onBannerWatched;
    bool skipNextInterstitial = false;
    engine::RoutineHandle TimeOutIntertitialCoroutine, TimeOutRewardAdsCoroutine;
    bool initialized = false;
    int indexIntertitialAdsRetry = 0;
    AnalyticParameters allParamsDics;

    void Initialize(const std::string& keyIronsource, UserPropertiesTracker* userPropertiesTracker);

    // Callers anywhere in the game ask through these; with no AdHelper in the world nothing
    // is shown and no callback follows, as with no provider.
    static void ShowRewardVideo(RewardType type, Action onWatched, Action onFailed);
    static void ShowInterstitial(Action successCallback, Action failCallback, ClickShowAdsType clickShowAdsType);

    void ShowBannerAds(RewardType type, AdsBannerPosition position, Action onWatched, Action onFailed);
    void ShowBannerAdsPlacement(RewardType type, AdsBannerPosition position, const std::string& placement,
                                Action onWatched, Action onFailed);
    void HideBannerAds();
    void DestroyBannerAds() {}

    bool RewardVideoAvailable() const;
    int RewardVideoProviderCount() const { return static_cast<int>(rewardVideoProviders.size()); }
    bool LoadingRewardVideo() const { return openingRewardVideo; }
    bool IsBannerReady() const { return true; }
    bool CanShowInterstitial() const { return true; }
    bool IsAbleToShowInterstitial() const { return true; }
    bool IsInGamePlayScene() const { return false; }
    AdsProvider* GetAdsProvider(const std::string& name) const;
    bool IsAdsProviderInitialized(const std::string& adsProviderName) const;
    void SkipNextInterstitialTrigger() { skipNextInterstitial = true; }
    void TestInterstitial();
    void OnApplicationPaused(bool isPaused);

    void Awake() override;
    void OnDestroy() override;

    // The provider made for a name in adsProviders (the ad-network adapter for
    // "IronSource"); tests put their own here. Nothing for a name it does not know.
    using ProviderFactory = std::function<std::unique_ptr<AdsProvider>(const std::string& name)>;
    static ProviderFactory& providerFactory() { return Kept().factory; }
    // Every analytics event this raises, as it raises it (tests watch here).
    using EventObserver = std::function<void(const std::string& name, const AnalyticParameters& parameters)>;
    static EventObserver& eventObserver() { return Kept().observer; }
    // Stand-ins for the whole of mediation (tests of the callers): when set, requests go
    // to them and nothing else runs.
    using VideoProvider = std::function<void(RewardType, Action, Action)>;
    using InterstitialProvider = std::function<void(ClickShowAdsType, Action, Action)>;
    static VideoProvider& videoProvider() { return Kept().video; }
    static InterstitialProvider& interstitialProvider() { return Kept().interstitial; }
    // Tests: how many times Initialize ran in this world.
    static int& initializeCount() { return Kept().initialize; }

private:
    struct KeptState {
        int initialize = 0;
        ProviderFactory factory;
        EventObserver observer;
        VideoProvider video;
        InterstitialProvider interstitial;
    };
    static KeptState& Kept() { return engine::CurrentWorld().Get<KeptState>(); }
    static AdHelper* Live();

    void RequestRewardVideo(RewardType type, Action onWatched, Action onFailed);
    void RequestInterstitial(Action successCallback, Action failCallback, ClickShowAdsType type);
    void ShowRewardVideoFromFirstProvider();
    void CheckInterstitialInsteadOfVideo();
    void StopRoutine(engine::RoutineHandle& handle);

    engine::Routine TimeOutRewardAds(int generation);
    engine::Routine TimeOutIntertitial();
    engine::Routine RetryRewardVideo();

    void OnAdsProviderInitialized();
    void OnInterstitialRequest();
    void OnInterstitialFailed();
    void OnInterstitialRequestSuccess();
    void OnInterstitialShowSuccess();
    void OnInterstitialShowFailed();
    void OnInterstitialClosed();
    void OnRewardVideoOpened();
    void OnRewardVideoClosed();
    void OnRewardedVideoAvailabilityChanged();
    void OnRewardedVideoAdStarted();
    void OnRewardedVideoAdEnded();
    void OnRewardVideoWatched();
    void OnRewardedVideoAdShowFailed();
    void OnRewardVideoClicked();
    void OnBannerWatched();
    void OnBannerAdLoaded();
    void OnBannerAdClicked();
    void OnBannerAdLoadFailed();

    void Event(const std::string& name, const AnalyticParameters& parameters = {});
    const AnalyticParameters& ShowParams();
    std::string CurrentRewardProviderName() const;

    int m_pauseListener = 0;
};
