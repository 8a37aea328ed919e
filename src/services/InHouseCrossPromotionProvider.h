/*
 * Separates the ad manager from the ad source behind it. Requests go down through the virtual
 * methods, and results come back through the std::function members, which the manager assigns and
 * an implementation fires with Raise. The manager assigns its handlers before it starts
 * Initialize.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/routine/Routine.h"

namespace Korvalin::CrossPromotion {

// One source of cross-promotion ads. The notifications may be empty.
class InHouseCrossPromotionProvider {
public:
    // Virtual because the manager owns providers through unique_ptr to this base and destroys them
    // that way.
    virtual ~InHouseCrossPromotionProvider() = default;

    // Each notification holds a single handler, so a new assignment replaces the previous one.
    std::function<void()> OnInitIntertitialAds;
    std::function<void()> OnInterstitialRequest;
    std::function<void()> OnInterstitialRequestFailed;
    std::function<void()> OnInterstitialRequestSuccess;
    std::function<void()> OnInterstitialShowSuccess;
    std::function<void()> OnInterstitialClosed;
    std::function<void()> OnInterstitialEnd;
    std::function<void()> OnInterstitialClicked;
    std::function<void()> OnInitRewardAds;
    std::function<void()> OnRewardVideoRequest;
    std::function<void()> OnRewardVideoShowSuccess;
    std::function<void()> OnRewardVideoClosed;
    std::function<void()> OnRewardedVideoAdsRequestSuccess;
    std::function<void()> OnRewardedVideoAdEnded;
    std::function<void()> OnRewardedVideoAdRequestFailed;
    std::function<void()> OnRewardedVideoAdClicked;

    virtual std::string Name() = 0;
    virtual void ActiveHost(const std::string& param) = 0;
    virtual engine::Routine Initialize() = 0;
    virtual void OnApplicationPaused(bool isPaused) = 0;
    virtual void OnEnabled() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewardVideo() = 0;
    virtual void ShowBanner() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsRewardVideoReady() = 0;

protected:
    // The test is needed because calling an empty std::function throws std::bad_function_call.
    static void Raise(const std::function<void()>& notification) {
        if (notification) notification();
    }
};

}  // namespace Korvalin::CrossPromotion
