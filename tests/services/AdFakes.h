/*
 * Stands in for the two layers under the advertising code, so that tests need neither network nor
 * real adverts. FakeAdsProvider replaces a whole provider and FakeAdSdk the SDK beneath one. Both
 * work the same way: public fields decide what they answer, each recorded call leaves an entry to
 * compare, and nothing is reported back until the test raises the notification itself, except that
 * Initialize reports success at once.
 */
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "services/AdMediationSdk.h"
#include "services/AdsProvider.h"

// A provider whose readiness the test sets and whose notifications the test raises.
class FakeAdsProvider : public AdsProvider {
public:
    std::string name = "IronSource";
    // Answers for interstitials and rewarded videos alike, so a test cannot make only one of them
    // ready.
    bool ready = true;
    bool available = false;
    std::vector<double> interstitialShows;  // game time of each ShowInterstitial
    int rewardShows = 0;
    std::vector<std::string> bannerCalls;
    // Runs inside ShowRewardVideo, which lets a test answer before the call returns, for example
    // with a failure that arrives while the request is still being made.
    std::function<void()> onShowRewardVideo;

    std::string Name() override { return name; }
    // The co_return makes this a coroutine, as the Routine return type needs; there is no waiting
    // step between the start and the notification.
    engine::Routine Initialize(std::string, UserPropertiesTracker*) override {
        Raise(OnInitialized);
        co_return;
    }
    void OnApplicationPaused(bool) override {}
    void OnEnabled() override {}
    void ShowInterstitial() override { interstitialShows.push_back(engine::Time::time()); }
    void ShowRewardVideo() override {
        // Counted before the hook runs, so a hook that reads the counter sees the current call
        // included.
        ++rewardShows;
        if (onShowRewardVideo) onShowRewardVideo();
    }
    void ShowbannerAds(AdsBannerSize size, AdsBannerPosition) override {
        bannerCalls.push_back(std::to_string(size.width) + "x" + std::to_string(size.height));
    }
    // Records only the placement, whereas ShowbannerAds records the size, such as "350x100"; the
    // entry thus also tells which of the two was called.
    void ShowBannerAdsPlacement(AdsBannerSize, AdsBannerPosition, std::string placement) override {
        bannerCalls.push_back(placement);
    }
    void HideBannerAds() override { bannerCalls.push_back("hide"); }
    void DestroyBannerAds() override {}
    bool IsInterstitialReady() override { return ready; }
    bool IsRewardVideoReady() override { return ready; }
    bool IsBannerReady() override { return true; }
    bool IsRewardVideoAvailable() override { return available; }
};

// An SDK that records every call in order and lets the test fire its events.
class FakeAdSdk : public AdMediationSdk {
public:
    std::vector<std::string> calls;
    bool interstitialReady = false;
    bool videoAvailable = false;
    // The two throw flags act before the call is recorded, so a failed Init or ShowRewardedVideo
    // leaves no entry in calls.
    bool throwOnInit = false;
    bool throwOnShowVideo = false;
    // The handlers last registered through the setters below. A test fires an SDK event by calling
    // a member of these, which works only after the code under test has registered.
    InterstitialEvents interstitial;
    RewardedVideoEvents rewarded;
    BannerEvents banner;

    void SetClientSideCallbacks(bool) override { calls.push_back("callbacks"); }
    std::string AdvertiserId() override { return "adv-1"; }
    void ValidateIntegration() override { calls.push_back("validate"); }
    std::string EngineVersion() override { return "engine 1"; }
    void SetUserId(const std::string& id) override { calls.push_back("user " + id); }
    // Only the first unit is recorded, and at(0) throws on an empty list. The game time at the end
    // shows when each unit was started; to_string gives six decimals, as in "init banner key
    // @1.500000".
    void Init(const std::string& key, const std::vector<AdUnit>& units) override {
        if (throwOnInit) throw std::runtime_error("init");
        const char* unit = units.at(0) == AdUnit::Interstitial ? "interstitial"
                           : units.at(0) == AdUnit::Banner     ? "banner"
                                                               : "rewarded";
        calls.push_back(std::string("init ") + unit + " " + key + " @" + std::to_string(engine::Time::time()));
    }
    void SetInterstitialEvents(InterstitialEvents e) override { interstitial = std::move(e); }
    void SetRewardedVideoEvents(RewardedVideoEvents e) override { rewarded = std::move(e); }
    void SetBannerEvents(BannerEvents e) override { banner = std::move(e); }
    void LoadInterstitial() override { calls.push_back("load"); }
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial() override { calls.push_back("show interstitial"); }
    bool IsRewardedVideoAvailable() override { return videoAvailable; }
    void ShowRewardedVideo() override {
        if (throwOnShowVideo) throw std::runtime_error("show");
        calls.push_back("show video");
    }
    void LoadBanner(int w, int h, bool top, const std::string& placement) override {
        calls.push_back("banner " + std::to_string(w) + "x" + std::to_string(h) + (top ? " top " : " bottom ") +
                        placement);
    }
    void HideBanner() override { calls.push_back("hide banner"); }
    void DestroyBanner() override { calls.push_back("destroy banner"); }
    // Throws on every call, so code that passes a pause on to the SDK has to cope with an
    // exception.
    void OnApplicationPause(bool) override { throw std::runtime_error("pause"); }

    // Counts exact matches, each comparison adding 0 or 1. An "init" entry ends in its time, so it
    // is found only by its full text.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};
