/*
 * Runs the AdsIronSource adapter against a fake SDK that records calls as text and whose callbacks
 * the tests fire by hand. Start builds the adapter, hooks its events to counters and runs its
 * Initialize routine on a component; Advance then moves game time so the delayed set-up steps come
 * due. Tests alternate between setting the fake's state, firing a callback and counting the
 * recorded calls, so the order of those lines is the scenario. The last test leaves the fake aside
 * and goes through AdHelper with an SDK that has no ads.
 */
#include <gtest/gtest.h>

#include "AdFakes.h"
#include "ServiceFixture.h"
#include "services/AdHelper.h"
#include "services/AdsIronSource.h"
#include "services/UserPropertiesTracker.h"

namespace {

// The adapter's routine runs on a component, as ad mediation runs it.
class RoutineOwner : public engine::Component {};

class AdsIronSourceTest : public ServiceFixture {
protected:
    // The event handlers go on before the routine starts, because Initialize reports while
    // StartCoroutine is still running: the tests find m_initialized at 1 with no frame pumped.
    void Start(AdsIronSource::Settings settings) {
        m_ads = std::make_unique<AdsIronSource>(m_sdk, settings);
        m_ads->OnInitialized = [this] { ++m_initialized; };
        m_ads->OnInterstitialRequestFailed = [this] { ++m_requestFailed; };
        m_ads->OnInterstitialRequestSuccess = [this] { ++m_requestSuccess; };
        m_ads->OnInterstitialClosed = [this] { ++m_closed; };
        m_ads->OnInterstitialShowFailed = [] {};
        m_ads->OnRewardedVideoAdShowFailed = [this] { ++m_videoFailed; };
        m_ads->OnRewardVideoOpened = [this] { ++m_videoOpened; };
        m_owner = engine::SceneManager::CreateGameObject("owner")->AddComponent<RoutineOwner>();
        m_owner->StartCoroutine(m_ads->Initialize("app-secret-key", nullptr));
    }
    // Rounds to whole frames of 1/60 s: 1.05 s gives 63 frames, just past a timer set to 1 s.
    void Advance(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) m_app.Frame(1.f / 60);
    }
    // Keeps the "init" calls and cuts each at the key, so "init banner app-secret-key" becomes
    // "init banner" and can be compared by unit name.
    std::vector<std::string> InitCalls() const {
        std::vector<std::string> out;
        for (const auto& c : m_sdk.calls)
            if (c.rfind("init ", 0) == 0) out.push_back(c.substr(0, c.find(" app-secret-key")));
        return out;
    }

    // Declared before m_ads, so it is destroyed after the adapter that was built on it.
    FakeAdSdk m_sdk;
    std::unique_ptr<AdsIronSource> m_ads;
    RoutineOwner* m_owner = nullptr;
    int m_initialized = 0, m_requestFailed = 0, m_requestSuccess = 0, m_closed = 0, m_videoFailed = 0,
        m_videoOpened = 0;
};

TEST_F(AdsIronSourceTest, SetUpPerUnitWithTheRewardedUnitAtOnceOrTwoSecondsLater) {
    for (bool late : {false, true}) {
        SCOPED_TRACE(late);
        // Assigning a new fake clears the recorded calls, flags and callbacks of the previous pass
        // while the object itself stays the same.
        m_sdk = FakeAdSdk{};
        m_initialized = 0;
        // With late set, the rewarded unit has to wait for the delayed step and the banner is not
        // set up at all.
        Start({.is_banner_active = !late, .is_intertitial_reward_active = late});
        EXPECT_EQ(m_initialized, 1);
        EXPECT_TRUE(m_ads->IsInterstitialReady());
        EXPECT_TRUE(m_ads->IsRewardVideoReady());
        const std::vector<std::string> first =
            late ? std::vector<std::string>{"init interstitial"}
                 : std::vector<std::string>{"init interstitial", "init banner", "init rewarded"};
        EXPECT_EQ(InitCalls(), first);
        // The callbacks are registered ahead of the first init call, so an SDK that answers at
        // once finds its listeners in place.
        EXPECT_EQ(m_sdk.calls.at(0), "callbacks");
        EXPECT_EQ(m_sdk.Count("user adv-1"), 1);
        EXPECT_EQ(m_sdk.Count("load"), 0);
        Advance(1.05);
        EXPECT_EQ(m_sdk.Count("load"), 1) << "the preload at 1 s";
        EXPECT_FALSE(m_ads->showingInterstitial);
        EXPECT_EQ(InitCalls(), first);
        // Makes 2.1 s in all, past the two-second step. When the rewarded unit was set up at once,
        // the list must stay as it was, with no second init.
        Advance(1.05);
        const std::vector<std::string> all =
            late ? std::vector<std::string>{"init interstitial", "init rewarded"} : first;
        EXPECT_EQ(InitCalls(), all);
        for (const auto& line : Log()) EXPECT_EQ(line.find("app-secret-key"), std::string::npos) << line;
        // Switches the owner off before the next pass replaces the adapter whose routine it was
        // running.
        m_owner->gameObject()->SetActive(false);
    }
}

TEST_F(AdsIronSourceTest, ASetUpThatThrowsStaysOffButStillReports) {
    m_sdk.throwOnInit = true;
    // Set-up is still reported once after the exception, so whoever waits for OnInitialized is not
    // left waiting; the two readiness checks are what tell that no ads will come.
    Start({});
    EXPECT_EQ(m_initialized, 1);
    EXPECT_FALSE(m_ads->IsInterstitialReady());
    EXPECT_FALSE(m_ads->IsRewardVideoReady());
    m_ads->OnApplicationPaused(true);  // the SDK's pause error is swallowed
}

TEST_F(AdsIronSourceTest, InterstitialLoadsShowsAndPreloads) {
    Start({});
    Advance(1.05);
    ASSERT_EQ(m_sdk.Count("load"), 1);
    m_ads->ShowInterstitial();  // the preload is still in flight
    EXPECT_EQ(m_sdk.Count("load"), 1);
    EXPECT_EQ(m_sdk.Count("show interstitial"), 0);
    m_sdk.interstitialReady = true;
    m_sdk.interstitial.onReady();
    EXPECT_EQ(m_requestSuccess, 1);
    EXPECT_EQ(m_sdk.Count("show interstitial"), 0) << "a preload does not show";
    // An ad is ready now, so it is shown without another load, which is why the next load counted
    // is the one after closing.
    m_ads->ShowInterstitial();
    EXPECT_EQ(m_sdk.Count("show interstitial"), 1);
    // The fake does not change its readiness by itself, so the test clears it before reporting the
    // close.
    m_sdk.interstitialReady = false;
    m_sdk.interstitial.onClosed();
    EXPECT_EQ(m_closed, 1);
    EXPECT_EQ(m_sdk.Count("load"), 2) << "the next one is preloaded at once";

    // Not ready: load, then show as soon as it is.
    m_sdk.interstitial.onReady();
    // onReady ended the preload, but the fake's readiness flag is still false, so the adapter has
    // to load again. As this request came from a show, the next onReady shows the ad straight
    // away, unlike the preload above.
    m_ads->ShowInterstitial();
    EXPECT_EQ(m_sdk.Count("load"), 3);
    m_sdk.interstitial.onReady();
    EXPECT_EQ(m_sdk.Count("show interstitial"), 2);
}

TEST_F(AdsIronSourceTest, ThreeFailedLoadsReportThreeTimesAndLeaveTheAdapterIdle) {
    Start({});
    m_ads->ShowInterstitial();
    // ShowInterstitial makes load 1, the first failure leads to load 2 and the second to load 3.
    // The third failure starts no further load, so three loads match three reports, and both flags
    // drop so that a later call can begin again.
    for (int i = 0; i < 3; ++i) m_sdk.interstitial.onLoadFailed({509, "No Fill"});
    EXPECT_EQ(m_requestFailed, 3);
    EXPECT_EQ(m_sdk.Count("load"), 3);
    EXPECT_FALSE(m_ads->requestingInterstitial);
    EXPECT_FALSE(m_ads->showingInterstitial);
    EXPECT_TRUE(Logged("Ads - IronSource interstitial not loaded, code: 509, description : No Fill"));
    m_ads->ShowInterstitial();  // a new request starts
    EXPECT_EQ(m_sdk.Count("load"), 4);
}

TEST_F(AdsIronSourceTest, RewardedVideoShowsOnlyWhenAvailableAndErrorsBecomeShowFailed) {
    Start({.is_banner_active = true, .is_intertitial_reward_active = false});
    // No video is available yet, so the call ends in the failure event without reaching the SDK.
    m_ads->ShowRewardVideo();
    EXPECT_EQ(m_videoFailed, 1);
    m_sdk.videoAvailable = true;
    m_ads->ShowRewardVideo();
    EXPECT_EQ(m_sdk.Count("show video"), 1);
    m_sdk.rewarded.onOpened();
    EXPECT_EQ(m_videoOpened, 1);
    // The video still counts as available here, so the SDK is asked and throws; the adapter turns
    // the exception into the same failure event.
    m_sdk.throwOnShowVideo = true;
    m_ads->ShowRewardVideo();
    EXPECT_EQ(m_videoFailed, 2);
    m_ads->ShowbannerAds(AdsBannerSize(350, 100), AdsBannerPosition::TOP);
    m_ads->ShowBannerAdsPlacement(AdsBannerSize(320, 50), AdsBannerPosition::BOTTOM, "menu");
    EXPECT_EQ(m_sdk.Count("banner 350x100 top "), 1);
    EXPECT_EQ(m_sdk.Count("banner 320x50 bottom menu"), 1);
    // The banner query is expected to throw, so a caller cannot use it to ask for a state.
    EXPECT_THROW(m_ads->IsBannerReady(), std::logic_error);
}

// The desktop's own SDK through mediation: with nothing to fill, a rewarded request ends
// in its fail callback once, and never pays.
TEST_F(AdsIronSourceTest, WithNoFillARewardedRequestFailsOnceAndNeverPays) {
    engine::SceneManager::CreateGameObject("UserPropertiesTracker")->AddComponent<UserPropertiesTracker>();
    // Installed before the helper is initialized, so the mediation starts with this SDK.
    AdMediationSdk::Install(std::make_unique<NoFillAdSdk>());
    auto* ads = engine::SceneManager::CreateGameObject("AdHelper")->AddComponent<AdHelper>();
    ads->Initialize("k", nullptr);
    Advance(3);
    int watched = 0, failed = 0;
    AdHelper::ShowRewardVideo(
        RewardType::Ruby, [&] { ++watched; }, [&] { ++failed; });
    // Leaves time for the request's retries or waiting to run out. The loading flag must be down
    // afterwards, or the game would go on showing the request as pending.
    Advance(20);
    EXPECT_EQ(watched, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(ads->LoadingRewardVideo());
}

}  // namespace
