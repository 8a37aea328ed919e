#pragma once

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "services/InHouseCrossPromotionProvider.h"
#include "services/SingletonCpro.h"

namespace Korvalin::CrossPromotion {

// Runs the in-house cross-promotion channel: builds its provider, activates it once the
// advertising identifier is known, and turns the plug-in's callback texts into the
// completions of the show requests. No flow of the game starts it.
class InHouseCrossPromotionHelper : public SingletonCpro<InHouseCrossPromotionHelper> {
public:
    InHouseCrossPromotionHelper();
    ~InHouseCrossPromotionHelper() override;

    bool isShowLog = true;
    std::string iosSecretKey;
    std::string androidSecretKey;
    bool initialized = false;
    std::string advertisingId;
    std::vector<std::string> adsProviders{"Crosspromotion"};
    std::map<std::string, std::unique_ptr<InHouseCrossPromotionProvider>> adsProvidersMap;
    std::vector<InHouseCrossPromotionProvider*> interstitialProviders;

    std::function<void()> OnIntertitialInitEvent;
    std::function<void()> OnIntertitialEndEvent;
    std::function<void(bool)> OnIntertitialClosedEvent;
    std::function<void()> OnRewardVideoInitEvent;
    std::function<void()> OnRewardVideoEndedEvent;
    std::function<void(bool)> OnRewardVideoClosedEvent;
    std::function<void()> OnBannerEndedEvent;
    std::function<void(bool)> OnBannerClosedEvent;

    void Start() override;
    void OnDestroy() override;

    void Initialize();
    void ShowIntertitialAds(std::function<void(bool)> onComplete);
    void ShowRewardVideoAds(std::function<void(bool)> onComplete);
    void ShowRewardBannerAds(std::function<void(bool)> onComplete);
    // A callback text from the plug-in, on the main thread.
    void LogEvent(const std::string& eventData);

    const std::string& GetAdsId() const { return advertisingId; }
    const std::string& GetSecretKey() const;
    InHouseCrossPromotionProvider* GetAdsProvider(const std::string& name);
    bool IsAdsProviderInitialized(const std::string& adsProviderName);

    void OnApplicationPause(bool isPaused);

    // The activation text (it holds the secret key: never log it); nothing when the
    // device has no IPv4 address.
    std::optional<std::string> BuildActivationText() const;

private:
    void OnAdvertisingId(const std::string& id);
    void Subscribe(InHouseCrossPromotionProvider& provider);
    void CompleteInterstitial(bool shown);
    void CompleteRewardVideo(bool watched);

    int m_pauseListener = -1;
};

}  // namespace Korvalin::CrossPromotion
