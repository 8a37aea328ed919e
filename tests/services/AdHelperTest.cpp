/*
 * Runs AdHelper against a fake provider and checks who gets paid, who is told of a failure and
 * which analytics events go out. The fixture installs a provider factory and an event observer
 * before it creates the helper, and Init() is left to each test so that it can change the setup
 * first. After that a test makes a request, plays the provider's side by raising notifications,
 * and lets game time pass with Advance() to reach the time-outs. The two counters m_watched and
 * m_failed show that a request ends once and in one way.
 */
#include <gtest/gtest.h>

#include "AdFakes.h"
#include "ServiceFixture.h"
#include "services/AdHelper.h"
#include "services/UserPropertiesTracker.h"

namespace {

using Korvalin::Utils::ClickShowAdsType;

class AdHelperTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        engine::SceneManager::CreateGameObject("UserPropertiesTracker")->AddComponent<UserPropertiesTracker>();
        // The helper owns the provider; m_provider is only a borrowed pointer, null until Init()
        // and usable while the helper keeps the provider. Readiness is copied in before the
        // provider is handed over because the helper looks at it during its set-up.
        AdHelper::providerFactory() = [this](const std::string&) {
            auto p = std::make_unique<FakeAdsProvider>();
            p->ready = m_providerReady;
            m_provider = p.get();
            return p;
        };
        // Names and parameters are pushed together, so the same index in both lists belongs to one
        // event. LastParams relies on that.
        AdHelper::eventObserver() = [this](const std::string& name, const AnalyticParameters& params) {
            m_events.push_back(name);
            m_params.push_back(params);
        };
        m_ads = engine::SceneManager::CreateGameObject("AdHelper")->AddComponent<AdHelper>();
    }
    void Init() { m_ads->Initialize("key", nullptr); }
    // Steps whole frames of 1/60 s, so 0.2 s is 12 frames. Adding 0.5 rounds to the nearest count;
    // a product that falls just below a whole number would otherwise lose a frame.
    void Advance(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) m_app.Frame(1.f / 60);
    }
    int Events(const std::string& name) const {
        return static_cast<int>(std::count(m_events.begin(), m_events.end(), name));
    }
    // Returns null when the event was not sent. The pointer leads into m_params, so it is good
    // only until the next event is recorded, which may move the vector's contents.
    const AnalyticParameters* LastParams(const std::string& name) const {
        // Tests before it decrements, so the unsigned index reaches 0 without wrapping round.
        for (size_t i = m_events.size(); i-- > 0;)
            if (m_events[i] == name) return &m_params[i];
        return nullptr;
    }
    void Request() {
        AdHelper::ShowRewardVideo(
            RewardType::Continue, [this] { ++m_watched; }, [this] { ++m_failed; });
    }

    bool m_providerReady = true;
    AdHelper* m_ads = nullptr;
    FakeAdsProvider* m_provider = nullptr;
    std::vector<std::string> m_events;
    std::vector<AnalyticParameters> m_params;
    int m_watched = 0, m_failed = 0;
};

TEST_F(AdHelperTest, ProviderListsAreBuiltOnceEveryProviderReportsAndUnknownNamesAreLogged) {
    m_ads->adsProviders.push_back("Unity");
    Init();
    // If this built the lists again, the provider would be counted twice in the checks below.
    Init();  // a second call changes nothing
    ASSERT_EQ(m_ads->adsProvidersMap.size(), 1u);
    EXPECT_EQ(m_ads->RewardVideoProviderCount(), 1);
    EXPECT_EQ(m_ads->interstitialProviders.size(), 1u);
    EXPECT_TRUE(Logged("Ads - Ads provider Unity won't be used"));
    EXPECT_TRUE(m_ads->IsAdsProviderInitialized("IronSource"));
    EXPECT_FALSE(m_ads->IsAdsProviderInitialized("Unity"));
    EXPECT_EQ(m_ads->GetAdsProvider("Unity"), nullptr);
}

TEST_F(AdHelperTest, AProviderWhoseSetUpFailedServesNothingAndEachRequestFailsAtOnce) {
    // Must come before Init(): a provider that is not ready after its set-up is not put on either
    // list, so later readiness would not matter here.
    m_providerReady = false;
    Init();
    EXPECT_EQ(m_ads->RewardVideoProviderCount(), 0);
    Request();
    EXPECT_TRUE(Logged("Ads - There is no rewarded video provider"));
    AdHelper::ShowInterstitial([this] { ++m_watched; }, [this] { ++m_failed; }, ClickShowAdsType::IntertitialAds);
    EXPECT_TRUE(Logged("Ads - There is no interstitial provider"));
    EXPECT_EQ(m_failed, 2);
    // Longer than both the 3 s video and the 12 s interstitial time-out, so a timer left running
    // would report a second failure.
    Advance(15);
    EXPECT_EQ(m_failed, 2);
    EXPECT_EQ(m_watched, 0);
    EXPECT_FALSE(m_ads->LoadingRewardVideo());
}

TEST_F(AdHelperTest, AVideoThatOpensInTimeRewardsOnceAndNeverFallsBack) {
    Init();
    Request();
    EXPECT_EQ(m_provider->rewardShows, 1);
    EXPECT_TRUE(m_ads->LoadingRewardVideo());
    Advance(1);
    // Opening the video is what stops the 3 s time-out; without it the interstitial would take
    // over during the next 10 seconds.
    m_provider->OnRewardVideoOpened();
    Advance(10);  // long past the time-out
    EXPECT_EQ(Events("fullads_enter"), 0);
    EXPECT_EQ(Events("fullads_request_fail"), 0);
    // Closed before the reward notification: the close pays, the later reward only logs.
    m_provider->OnRewardVideoClosed();
    m_provider->OnRewardedVideoAdRewarded();
    EXPECT_EQ(m_watched, 1);
    EXPECT_EQ(m_failed, 0);
    EXPECT_EQ(Events("videoads_finish"), 0);
    const std::vector<std::string> expected{"videoads_enter", "videoads_click", "videoads_show"};
    EXPECT_EQ(m_events, expected);
    const AnalyticParameters* show = LastParams("videoads_show");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(std::get<std::string>(show->at("reward")), "Continue");
    EXPECT_EQ(std::get<std::string>(show->at("ClickType")), "RewardAds");
}

TEST_F(AdHelperTest, AReRewardBeforeCloseFinishesOnceAndASecondRequestMeanwhileIsDropped) {
    Init();
    Request();
    int second = 0;
    // Both callbacks raise the same counter, so a 0 at the end proves that the dropped request got
    // no answer at all. It still sends "videoads_enter", which goes out before the check for a
    // pending request, but not "videoads_click", which comes after it.
    AdHelper::ShowRewardVideo(
        RewardType::Ruby, [&] { ++second; }, [&] { ++second; });
    EXPECT_EQ(Events("videoads_enter"), 2);
    EXPECT_EQ(Events("videoads_click"), 1);
    EXPECT_EQ(m_provider->rewardShows, 1);
    m_provider->OnRewardVideoOpened();
    // With the reward arriving first, "videoads_finish" is sent and the close that follows must
    // not pay again. In the opposite order, tested above, the player is paid but that event is not
    // sent.
    m_provider->OnRewardedVideoAdRewarded();
    m_provider->OnRewardVideoClosed();
    EXPECT_EQ(m_watched, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Events("videoads_finish"), 1);
    EXPECT_TRUE(m_ads->skipNextInterstitial);
    EXPECT_FALSE(m_ads->LoadingRewardVideo());
}

TEST_F(AdHelperTest, AVideoThatDoesNotOpenIn3SecondsIsReplacedByAnInterstitialThatPays) {
    Init();
    Request();
    // 2.9 s and then 0.2 s more place the checks just before and just after the 3 s limit, with
    // room for frame steps.
    Advance(2.9);
    EXPECT_TRUE(m_provider->interstitialShows.empty());
    Advance(0.2);
    ASSERT_EQ(m_provider->interstitialShows.size(), 1u);
    const AnalyticParameters* fail = LastParams("fullads_request_fail");
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(std::get<std::string>(fail->at("Error")), "Time out");
    EXPECT_EQ(Events("videoads_fail_load"), 1);
    EXPECT_EQ(m_ads->clickShowAdsType, ClickShowAdsType::NoRewardCallIntertitial);
    EXPECT_FALSE(m_ads->LoadingRewardVideo());
    // The interstitial stands in for the video, so its close calls the success callback of the
    // video request.
    m_provider->OnInterstitialShowSuccess();
    m_provider->OnInterstitialClosed();
    EXPECT_EQ(m_watched, 1);
    EXPECT_EQ(m_failed, 0);
    const AnalyticParameters* finish = LastParams("fullads_finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(std::get<std::string>(finish->at("ClickType")), "NoRewardCallIntertitial");
    Advance(15);  // the stopped interstitial time-out asks nothing more
    EXPECT_EQ(m_provider->interstitialShows.size(), 1u);
}

TEST_F(AdHelperTest, WhenEveryVideoProviderFailsAReadyInterstitialStandsInOrTheVideoIsRetriedIn10Seconds) {
    Init();
    // Fails while ShowRewardVideo is still running, so the whole change to the interstitial
    // happens inside Request() and no time has to pass.
    m_provider->onShowRewardVideo = [this] { m_provider->OnRewardedVideoAdShowFailed(); };
    Request();
    EXPECT_TRUE(Logged("Ads - Cannot open rewarded video from IronSource"));
    EXPECT_EQ(Events("videoads_fail_load"), 1);
    EXPECT_EQ(m_provider->interstitialShows.size(), 1u);
    EXPECT_EQ(m_ads->clickShowAdsType, ClickShowAdsType::NoRewardCallIntertitial);
    m_provider->OnInterstitialClosed();
    EXPECT_EQ(m_watched, 1);

    // Not ready: the video is asked again 10 s later, keeping the stored callbacks.
    m_provider->ready = false;
    m_provider->onShowRewardVideo = nullptr;
    // Puts the helper back into the state of a pending video without a new request, which would
    // have replaced the stored callbacks.
    m_ads->openingRewardVideo = true;
    m_provider->OnRewardedVideoAdShowFailed();
    // Earlier shows are already in the counter, so the retry is measured from here.
    const int shows = m_provider->rewardShows;
    Advance(9.9);
    EXPECT_EQ(m_provider->rewardShows, shows);
    Advance(0.2);
    EXPECT_EQ(m_provider->rewardShows, shows + 1);
    EXPECT_TRUE(Logged("Ads - Loading rewarded video time out 20 "));
}

TEST_F(AdHelperTest, AnInterstitialThatNeverShowsIsAskedFiveTimesThenFailsOnceAt12Seconds) {
    Init();
    const double start = engine::Time::time();
    AdHelper::ShowInterstitial([this] { ++m_watched; }, [this] { ++m_failed; }, ClickShowAdsType::IntertitialAds);
    Advance(11.9);
    EXPECT_EQ(m_failed, 0);
    Advance(0.2);
    // The requests fall at 0, 3, 6, 9 and 12 s, and the failure is reported at 12 s too. The
    // tolerance of 0.05 s allows three frames.
    ASSERT_EQ(m_provider->interstitialShows.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(m_provider->interstitialShows[i] - start, 3.0 * i, 0.05) << i;
    EXPECT_EQ(m_failed, 1);
    EXPECT_EQ(Events("fullads_fail_load"), 1);
    Advance(10);
    EXPECT_EQ(m_provider->interstitialShows.size(), 5u);
    EXPECT_EQ(m_failed, 1);
    EXPECT_EQ(m_watched, 0);
    const std::vector<std::string> head{"fullads_enter", "fullads_click", "fullads_request", "fullads_user_all_show"};
    EXPECT_EQ(std::vector<std::string>(m_events.begin(), m_events.begin() + 4), head);
}

TEST_F(AdHelperTest, AnalyticsTextsCoverEveryValueAndOutOfRangeIsEmpty) {
    const std::pair<RewardType, const char*> rewards[] = {
        {RewardType::Ruby, "Ruby"},         {RewardType::Energy, "Energy"},
        {RewardType::Continue, "Continue"}, {RewardType::MultiplyRewards, "MultiplyRewards"},
        {RewardType::Custom, "Custom"},     {static_cast<RewardType>(7), ""}};
    for (const auto& [type, text] : rewards) EXPECT_EQ(RewardTypeText(type), text);
    EXPECT_EQ(Korvalin::Utils::ClickShowAdsTypeText(static_cast<ClickShowAdsType>(5)), "");
    Init();
    // A value outside the enum does not stop the request: the click event still goes out, with an
    // empty reward text. Both callbacks may be null.
    AdHelper::ShowRewardVideo(static_cast<RewardType>(9), nullptr, nullptr);
    const AnalyticParameters* click = LastParams("videoads_click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(std::get<std::string>(click->at("reward")), "");
}

TEST_F(AdHelperTest, BannersGoToTheFirstVideoProviderAt350By100) {
    Init();
    int loadedFail = 0;
    m_ads->ShowBannerAds(RewardType::Ruby, AdsBannerPosition::TOP, nullptr, [&] { ++loadedFail; });
    m_ads->ShowBannerAdsPlacement(RewardType::Ruby, AdsBannerPosition::BOTTOM, "menu", nullptr, nullptr);
    m_ads->HideBannerAds();
    const std::vector<std::string> expected{"350x100", "menu", "hide"};
    EXPECT_EQ(m_provider->bannerCalls, expected);
    m_ads->ShowBannerAds(RewardType::Ruby, AdsBannerPosition::TOP, nullptr, [&] { ++loadedFail; });
    m_provider->OnBannerAdLoadFailed();
    m_provider->OnBannerAdLoaded();
    // Two requests passed this callback, yet it runs once: a newer request replaces the stored
    // callbacks instead of adding to them.
    EXPECT_EQ(loadedFail, 1);
    EXPECT_EQ(Events("bannerads_show"), 1);
}

}  // namespace
