#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

// What the ad adapter needs from an ad-mediation SDK. A phone build wraps the vendor's SDK
// behind this; the desktop build has its own. Any call may throw std::exception; events
// must be delivered on the main thread, never from inside the call that caused them.
class AdMediationSdk {
public:
    enum class AdUnit { Interstitial, Banner, RewardedVideo };
    struct AdError {
        int code = 0;
        std::string description;
    };
    struct Placement {
        std::string rewardName;
        int rewardAmount = 0;
    };
    struct InterstitialEvents {
        std::function<void()> onReady, onShowSucceeded, onClicked, onOpened, onClosed, onRewarded;
        std::function<void(const AdError&)> onLoadFailed, onShowFailed;
    };
    struct RewardedVideoEvents {
        std::function<void()> onOpened, onClosed, onStarted, onEnded;
        std::function<void(bool)> onAvailabilityChanged;
        std::function<void(const Placement&)> onRewarded, onClicked;
        std::function<void(const AdError&)> onShowFailed;
    };
    struct BannerEvents {
        std::function<void()> onLoaded, onClicked, onLeftApplication, onScreenDismissed, onScreenPresented;
        std::function<void(const AdError&)> onLoadFailed;
    };

    virtual ~AdMediationSdk() = default;

    virtual void SetClientSideCallbacks(bool enabled) = 0;
    virtual std::string AdvertiserId() = 0;
    virtual void ValidateIntegration() = 0;
    virtual std::string EngineVersion() = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void Init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;

    virtual void SetInterstitialEvents(InterstitialEvents events) = 0;
    virtual void SetRewardedVideoEvents(RewardedVideoEvents events) = 0;
    virtual void SetBannerEvents(BannerEvents events) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo() = 0;
    // `placement` empty for the default placement.
    virtual void LoadBanner(int width, int height, bool top, const std::string& placement) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual void OnApplicationPause(bool isPaused) = 0;

    // The SDK of this world: the one installed, or the desktop's own (VastAdSdk, on the
    // build settings' ad servers) on first use.
    static AdMediationSdk& Current();
    static void Install(std::unique_ptr<AdMediationSdk> sdk);

private:
    struct Slot {
        std::unique_ptr<AdMediationSdk> sdk;
    };
    static Slot& Kept() { return engine::CurrentWorld().Get<Slot>(); }
};

// An SDK with nothing to show: it sets up, and every load and show fails as "No Fill" on
// the next frame. For runs and tests that must see no ad at all.
class NoFillAdSdk : public AdMediationSdk {
public:
    void SetClientSideCallbacks(bool) override {}
    std::string AdvertiserId() override { return "00000000-0000-0000-0000-000000000000"; }
    void ValidateIntegration() override {}
    std::string EngineVersion() override;
    void SetUserId(const std::string&) override {}
    void Init(const std::string&, const std::vector<AdUnit>&) override {}
    void SetInterstitialEvents(InterstitialEvents events) override { m_interstitial = std::move(events); }
    void SetRewardedVideoEvents(RewardedVideoEvents events) override { m_rewarded = std::move(events); }
    void SetBannerEvents(BannerEvents events) override { m_banner = std::move(events); }
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return false; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo() override;
    void LoadBanner(int, int, bool, const std::string&) override;
    void HideBanner() override {}
    void DestroyBanner() override {}
    void OnApplicationPause(bool) override {}

private:
    InterstitialEvents m_interstitial;
    RewardedVideoEvents m_rewarded;
    BannerEvents m_banner;
};
