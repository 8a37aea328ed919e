/*
 * Adapts an ad-mediation SDK object, passed in at construction, to the AdsProvider interface that
 * mediation drives. Initialize comes first; the show calls follow it, while hiding or destroying a
 * banner and asking for an available reward video go straight to the SDK. The state flags are
 * plain members without a lock, so they are meant for use from a single thread.
 */
#pragma once

#include <string>

#include "services/AdMediationSdk.h"
#include "services/AdsProvider.h"

// The ad-mediation SDK as an ad provider: sets the SDK up per ad unit, loads and shows,
// retries failed interstitial loads, and turns the SDK's events into notifications.
class AdsIronSource : public AdsProvider {
public:
    struct Settings {
        // Both switches default to on, so the constructor without Settings leaves both ad groups
        // active.
        bool is_banner_active = true;
        bool is_intertitial_reward_active = true;
    };

    static constexpr const char* NAME = "IronSource";
    static constexpr int MAX_INTERSTITIAL_ATTEMPTS = 3;

    std::string APP_KEY;
    bool initialized = false;
    int nInterstitialAttempts = 0;
    bool showingInterstitial = false;
    bool requestingInterstitial = false;
    bool showinRewardVideo = false, requestingRewardVideo = false, showingBanner = false, requestingBanner = false;
    bool isIniBannerAds = false;
    AdsBannerPosition positionBannerAds = AdsBannerPosition::BOTTOM;
    bool isInitInterstitialAds = false;
    bool isInitRewardVideoAds = false;

    // Keeps a reference, not a copy: the SDK object must outlive this adapter.
    explicit AdsIronSource(AdMediationSdk& sdk) : m_sdk(sdk) {}
    AdsIronSource(AdMediationSdk& sdk, Settings settings) : m_sdk(sdk), m_settings(settings) {}

    std::string Name() override { return NAME; }
    engine::Routine Initialize(std::string keyIronsource, UserPropertiesTracker* userPropertiesTracker) override;
    void OnApplicationPaused(bool isPaused) override;
    void OnEnabled() override {}
    void ShowInterstitial() override;
    void ShowRewardVideo() override;
    void ShowbannerAds(AdsBannerSize size, AdsBannerPosition position) override;
    void ShowBannerAdsPlacement(AdsBannerSize size, AdsBannerPosition position, std::string placementName) override;
    void HideBannerAds() override { m_sdk.HideBanner(); }
    void DestroyBannerAds() override { m_sdk.DestroyBanner(); }
    // Both readiness answers follow `initialized` alone, so true says nothing about a loaded ad.
    // For reward videos, IsRewardVideoAvailable asks the SDK itself.
    bool IsInterstitialReady() override { return initialized; }
    bool IsRewardVideoReady() override { return initialized; }
    // Not supported by this adapter: throws std::logic_error.
    bool IsBannerReady() override;
    bool IsRewardVideoAvailable() override { return m_sdk.IsRewardedVideoAvailable(); }

    void RequestInterstial(bool thenShow);

private:
    void InitInterstitialAds();
    void InitBannerAds();
    void InitRewardVideoAds();
    void ShowReadyInterstitial();
    void LoadBanner(const AdsBannerSize& size, AdsBannerPosition position, const std::string& placement);

    AdMediationSdk& m_sdk;
    Settings m_settings;
};
