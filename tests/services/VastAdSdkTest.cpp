/*
 * Drives VastAdSdk, mostly underneath AdHelper, against a loopback ad server and a scripted
 * presenter. The fixture has a route for each kind of answer, writes a house ad into a temporary
 * assets folder and records beacons, shown creatives and event names. StartMediation installs the
 * SDK, creates AdHelper and waits for the first loads; a test then requests an ad and pumps frames
 * until the outcome shows. Beacons are recorded on server threads under m_mutex, while the
 * presenter and event records belong to the thread that runs the frames.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "ServiceFixture.h"
#include "engine/storage/AppPaths.h"
#include "services/AdHelper.h"
#include "services/AdsBanner.h"
#include "services/UserPropertiesTracker.h"
#include "services/VastAdSdk.h"
#include "services/VastBeacons.h"
#include "support/ServeInBackground.h"

namespace {

using Korvalin::Utils::ClickShowAdsType;
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    // A file that cannot be opened gives an empty string and no error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An in-line ad with every beacon the client sends, pointing at `media`.
std::string InlineAd(const std::string& base, const std::string& media, const std::string& type) {
    // `media` is appended to `base`, so a caller that needs a complete media address passes an
    // empty base, as the file-media route does.
    std::string tracking;
    // Each address ends in the event's own name, so the server's beacon log reads as the list of
    // events.
    for (const char* e : {"start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "skip", "closeLinear"})
        tracking += std::string("<Tracking event=\"") + e + "\">" + base + "/beacon/" + e + "</Tracking>";
    // The skip offset of 2 seconds is what the creative later carries as skipAfterSec, and the
    // error address has a macro that the client fills with a code such as 405.
    return "<VAST version=\"4.1\"><Ad><InLine><Impression>" + base + "/beacon/impression</Impression><Error>" + base +
           "/beacon/error?code=[ERRORCODE]</Error><Creatives><Creative><Linear skipoffset=\"00:00:02\">"
           "<Duration>00:00:04</Duration><TrackingEvents>" +
           tracking + "</TrackingEvents><VideoClicks><ClickThrough>https://example.org/</ClickThrough><ClickTracking>" +
           base + "/beacon/click</ClickTracking></VideoClicks><MediaFiles><MediaFile type=\"" + type +
           "\" width=\"540\" height=\"960\">" + base + media +
           "</MediaFile></MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>";
}

// What the presenter does with the creative it is given.
enum class Play { ToTheEnd, Skip, Fail, Refuse };

// A local ad server (in-line, wrapper, no fill, stalls, hostile answers, a banner, creatives)
// that logs every beacon, and a presenter that plays a creative over a few frames.
class VastAdSdkTest : public ServiceFixture {
protected:
    void SetUp() override {
        // The base goes first because it creates m_dir, in which the assets folder below is made.
        ServiceFixture::SetUp();
        // A real picture, so that the presenter's look at the leading PNG bytes succeeds.
        m_png = ReadBytes(fs::path(STRUMLINE_TEST_ASSETS_DIR) / "demo" / "pick.png");
        // Handlers read m_base when a request arrives, by which time the bound port has been
        // written into it.
        m_server.Get("/vast/inline", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(InlineAd(m_base, "/media/ad.png", "image/png"), "application/xml");
        });
        // The wrapper has an impression of its own and leads to the in-line ad, so one showing
        // owes both impressions.
        m_server.Get("/vast/wrapper", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("<VAST version=\"4.1\"><Ad><Wrapper><Impression>" + m_base +
                                "/beacon/wrapper-impression</Impression><VASTAdTagURI>" + m_base +
                                "/vast/inline</VASTAdTagURI></Wrapper></Ad></VAST>",
                            "application/xml");
        });
        // A well-formed document with no ad in it, which is how a server says it has nothing to
        // show.
        m_server.Get("/vast/nofill", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<VAST version=\"4.1\"/>", "application/xml");
        });
        // The media downloads without trouble but holds plain text, so the failure comes from the
        // presenter's canPlay check and not from the network.
        m_server.Get("/vast/undecodable", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(InlineAd(m_base, "/media/bad.mp4", "video/mp4"), "application/xml");
        });
        // No route matches this picture, so the document is good and its media answers 404.
        m_server.Get("/vast/missingmedia", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(InlineAd(m_base, "/media/none.png", "image/png"), "application/xml");
        });
        // The empty base leaves the file address as the complete media address.
        m_server.Get("/vast/filemedia", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(InlineAd("", "file:///etc/passwd", "image/png"), "application/xml");
        });
        // The wrapper names itself as the next document, so the chain ends only if the client
        // limits it.
        m_server.Get("/vast/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("<VAST version=\"4.1\"><Ad><Wrapper><VASTAdTagURI>" + m_base +
                                "/vast/endless</VASTAdTagURI></Wrapper></Ad></VAST>",
                            "application/xml");
        });
        // Well-formed but padded with 400 KiB of spaces, to test the size of an answer and not its
        // syntax.
        m_server.Get("/vast/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<VAST>" + std::string(400 * 1024, ' ') + "</VAST>", "application/xml");
        });
        m_server.Get("/vast/garbage", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<VAST><Ad><InLine><<<", "application/xml");
        });
        m_server.Get("/vast/stall", [this](const httplib::Request&, httplib::Response& res) {
            // At most 200 waits of 25 ms, about 5 seconds, which is longer than the 2 and 4 second
            // time-outs the tests set. The flag is looked at in every round so that teardown is
            // not held up.
            for (int i = 0; i < 200 && !m_stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
            res.set_content("<VAST version=\"4.1\"/>", "application/xml");
        });
        m_server.Get("/banner", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("<VAST version=\"4.1\"><Ad><InLine><Impression>" + m_base +
                                "/beacon/banner-impression</Impression><Creatives><Creative><NonLinearAds><NonLinear "
                                "width=\"350\" height=\"100\"><StaticResource creativeType=\"image/png\">" +
                                m_base +
                                "/media/ad.png</StaticResource><NonLinearClickThrough>https://example.org/"
                                "</NonLinearClickThrough></NonLinear></NonLinearAds></Creative></Creatives></InLine>"
                                "</Ad></VAST>",
                            "application/xml");
        });
        m_server.Get(R"(/media/(ad\.png|bad\.mp4))", [this](const httplib::Request& req, httplib::Response& res) {
            // Counts downloads, which lets a test tell a cached creative from one fetched again.
            ++m_mediaFetches;
            // Both files go out as plain bytes, so the answer's header does not reveal what they
            // hold.
            res.set_content(req.matches[1] == "ad.png" ? m_png : std::string("not a video"),
                            "application/octet-stream");
        });
        m_server.Get(R"(/beacon/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            std::string name = req.matches[1];
            // An error beacon is recorded together with its code, for example "error 405".
            if (req.has_param("code")) name += " " + req.get_param_value("code");
            m_beacons.push_back(name);
            res.set_content("", "image/gif");
        });
        // One request a connection: a kept-alive one would hold the server's stop.
        m_server.set_keep_alive_max_count(1);
        const int port = m_server.bind_to_any_port("127.0.0.1");
        // Known only after binding, and needed before the thread starts to serve.
        m_base = "http://127.0.0.1:" + std::to_string(port);
        m_thread = ServeInBackground(m_server);

        // A house ad of the test's own, in an assets folder of its own.
        const fs::path assets = m_dir / "assets";
        fs::create_directories(assets / "ads");
        std::ofstream(assets / "ads" / "house.png", std::ios::binary) << m_png;
        // The media is a bare file name, to be found beside the document. Its skip offset of 5
        // seconds lies past the 3 second duration, so the ad ends before a skip is due.
        std::ofstream(assets / "ads" / "house.xml")
            << "<VAST version=\"4.1\"><Ad><InLine><Creatives><Creative><Linear skipoffset=\"00:00:05\">"
               "<Duration>00:00:03</Duration><MediaFiles><MediaFile type=\"image/png\" width=\"540\" "
               "height=\"960\">house.png</MediaFile></MediaFiles></Linear></Creative></Creatives></InLine></Ad>"
               "</VAST>";
        // Done last, when the files are in place.
        engine::AppPaths::SetAssetsDir(assets);
    }
    void TearDown() override {
        // What the ads said, to tell why a case failed.
        if (HasFailure())
            for (const auto& line : Log())
                if (line.starts_with("Ads - ")) std::cerr << line << "\n";
        // Raised before the stop, so a handler in the stall loop returns soon and the join does
        // not wait out its 5 seconds.
        m_stop = true;
        m_server.stop();
        m_thread.join();
        // The base comes last, since it shuts the clients down and deletes the folder that holds
        // the assets and the cache.
        ServiceFixture::TearDown();
    }

    VastAdSdk::Config Config(const std::string& path) {
        // houseAd keeps its default, which the house ad tests rely on; tests that need a plain
        // failure clear it. An empty path means that no ad server is set.
        VastAdSdk::Config c;
        c.vastUrl = path.empty() ? "" : m_base + path;
        c.vastTimeoutSec = 2;
        c.mediaTimeoutSec = 2;
        return c;
    }
    VastAdSdk::Presenter Presenter() {
        // The callbacks keep a pointer to the fixture, so the presenter must not be used after the
        // test has ended.
        VastAdSdk::Presenter p;
        // Decides by the first bytes of the file and not by its name, so the text served as
        // bad.mp4 is turned down.
        p.canPlay = [](const fs::path& file) { return ReadBytes(file).starts_with("\x89PNG"); };
        p.openLink = [this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        };
        p.show = [this](const AdCreative& creative, const AdPresenterEvents& events) {
            // Refused before anything is recorded, so m_shown lists accepted creatives only and no
            // event follows.
            if (m_play == Play::Refuse) return false;
            m_shown.push_back(creative);
            ++m_frame;
            const int frame = m_frame;
            // The events are queued so that show has returned true before the first of them
            // arrives. They are captured by value because the reference may be gone by then.
            Korvalin::Utils::DoOnMainThread::QueueOnMainThread([this, frame, events] {
                // A newer show has raised the counter, so the events of the older one are dropped.
                if (frame != m_frame) return;
                if (m_play == Play::Fail) {
                    // A failure comes without a first frame, and the close still follows it.
                    events.onError(405, "cannot play");
                    events.onClose();
                    return;
                }
                events.onFirstFrame();
                // The click falls between the first frame and the first quartile, which fixes its
                // place in the beacon order.
                if (m_clickWhilePlaying) events.onClick();
                if (m_play == Play::Skip) {
                    events.onSkip();
                } else {
                    // The quartiles are reported as 1, 2 and 3, and the end as its own event.
                    for (int q = 1; q <= 3; ++q) events.onQuartile(q);
                    events.onComplete();
                }
                events.onClose();
            });
            return true;
        };
        return p;
    }
    // The SDK under AdHelper and the real adapter, as the game has them.
    void StartMediation(VastAdSdk::Config config) {
        auto sdk = std::make_unique<VastAdSdk>(std::move(config), Presenter());
        // Taken before the move, since the installed SDK is owned elsewhere from the next line on.
        m_sdk = sdk.get();
        AdMediationSdk::Install(std::move(sdk));
        engine::SceneManager::CreateGameObject("UserPropertiesTracker")->AddComponent<UserPropertiesTracker>();
        // Only the names are kept; the parameters of an event are not checked in these tests.
        AdHelper::eventObserver() = [this](const std::string& name, const AnalyticParameters&) {
            m_events.push_back(name);
        };
        m_ads = engine::SceneManager::CreateGameObject("AdHelper")->AddComponent<AdHelper>();
        m_ads->Initialize("key", nullptr);
        // The rewarded unit is set up 2 s after the rest; both kinds load one ad ahead.
        Advance(2.1);
        // Waits for two answers, whether an ad became ready or there was nothing to show. A failed
        // assertion here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(PumpUntil([this] { return LoadsAnswered() >= 2; }));
    }
    int LoadsAnswered() {
        // Counted afresh from the whole log at each call, so the number covers every load since
        // the test began.
        int n = 0;
        for (const auto& line : Log())
            n += line.starts_with("Ads - ad ready from") || line.starts_with("Ads - nothing to show");
        return n;
    }
    void Advance(double seconds) {
        // Runs without sleeping, so game time moves ahead of the wall clock. The added 0.5 rounds
        // to the nearest frame: 2.1 seconds give 126 frames.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) m_app.Frame(1.f / 60);
    }
    void Reward(RewardType type = RewardType::Continue) {
        // Exactly one of the two counters is meant to rise for a request, which is why tests check
        // both.
        AdHelper::ShowRewardVideo(
            type, [this] { ++m_watched; }, [this] { ++m_failed; });
    }
    int Events(const std::string& name) const {
        return static_cast<int>(std::count(m_events.begin(), m_events.end(), name));
    }
    std::vector<std::string> Beacons() {
        std::lock_guard lock(m_mutex);
        return m_beacons;
    }
    bool BeaconsSettled() {
        // False while the host or its component is missing. Nothing pending also holds before the
        // first beacon is sent, so callers ask for a number of recorded beacons as well.
        engine::GameObject* host = engine::SceneManager::Find("VastAdSdk");
        VastBeacons* b = host ? host->GetComponent<VastBeacons>() : nullptr;
        return b && b->pending() == 0;
    }

    httplib::Server m_server;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::string m_base, m_png;
    std::atomic<int> m_mediaFetches{0};
    std::mutex m_mutex;
    std::vector<std::string> m_beacons;
    // Choose this before the ad is requested: it is read when the creative is shown and again when
    // the queued events run.
    Play m_play = Play::ToTheEnd;
    bool m_clickWhilePlaying = false;
    // The number of the latest show, not of a rendered frame.
    int m_frame = 0;
    std::vector<AdCreative> m_shown;
    std::vector<std::string> m_opened;
    VastAdSdk* m_sdk = nullptr;
    AdHelper* m_ads = nullptr;
    std::vector<std::string> m_events;
    int m_watched = 0, m_failed = 0;
};

TEST_F(VastAdSdkTest, ARewardedVideoPlayedToItsEndRewardsOnceAndSendsItsBeaconsInOrder) {
    m_clickWhilePlaying = true;
    StartMediation(Config("/vast/wrapper"));
    // Both first loads have been answered by now, so later downloads would show as a difference
    // from this number.
    const int fetched = m_mediaFetches;
    Reward();
    ASSERT_TRUE(PumpUntil([this] { return m_watched > 0 && Events("videoads_finish") > 0; }));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_TRUE(m_shown[0].rewarded);
    EXPECT_EQ(m_shown[0].kind, AdCreative::Kind::Image);
    EXPECT_EQ(m_shown[0].clickUrl, "https://example.org/");
    // Compared as a prefix, because the port that follows changes from run to run.
    EXPECT_EQ(m_shown[0].source.rfind("ad server 127.0.0.1:", 0), 0u) << m_shown[0].source;
    ASSERT_TRUE(m_shown[0].skipAfterSec.has_value());
    EXPECT_DOUBLE_EQ(*m_shown[0].skipAfterSec, 2.0);
    EXPECT_EQ(m_watched, 1);
    EXPECT_EQ(m_failed, 0);
    for (const char* e : {"videoads_enter", "videoads_click", "videoads_show", "videoads_end", "videoads_finish"})
        EXPECT_GE(Events(e), 1) << e;
    EXPECT_EQ(Events("fullads_enter"), 0);
    // Nine beacons are due: two impressions, start, click, three quartiles, complete and
    // closeLinear. Waiting for that number keeps the comparison from running on a partial list.
    ASSERT_TRUE(PumpUntil([this] { return BeaconsSettled() && Beacons().size() >= 9; }));
    // The wrapper's impression goes before the one of the ad it leads to, and there is no skip
    // because the ad ran to its end.
    const std::vector<std::string> expected{"wrapper-impression", "impression", "start",         "click",
                                            "firstQuartile",      "midpoint",   "thirdQuartile", "complete",
                                            "closeLinear"};
    EXPECT_EQ(Beacons(), expected);
    EXPECT_TRUE(LoggedStartingWith("Ads - showing a rewarded video from ad server 127.0.0.1:"));
    // The next video is loaded from the cache, not downloaded again.
    ASSERT_TRUE(PumpUntil([this] { return m_sdk->IsRewardedVideoAvailable(); }));
    EXPECT_EQ(m_mediaFetches.load(), fetched);
}

TEST_F(VastAdSdkTest, ARewardedVideoClosedEarlyEarnsNoRewardEventButTheCloseRulePays) {
    m_play = Play::Skip;
    StartMediation(Config("/vast/inline"));
    Reward();
    // The watched callback runs although the ad was skipped; the missing events below show that
    // the reward came from the close and not from a rewarded event.
    ASSERT_TRUE(PumpUntil([this] { return m_watched > 0; }));
    EXPECT_EQ(Events("videoads_end"), 0);
    EXPECT_EQ(Events("videoads_finish"), 0);
    EXPECT_TRUE(Logged("Ads - OnRewardVideoClosed"));
    EXPECT_FALSE(LoggedStartingWith("Ads - IronSource rewarded video rewarded"));
    ASSERT_TRUE(PumpUntil([this] { return BeaconsSettled() && Beacons().size() >= 4; }));
    // No quartile and no complete, since the presenter skips right after the first frame.
    EXPECT_EQ(Beacons(), (std::vector<std::string>{"impression", "start", "skip", "closeLinear"}));
}

// A server answer and a piece of the reason that the log must give for falling back to the house
// ad.
struct HouseCase {
    const char* path;
    const char* why;
};
class HouseAdTest : public VastAdSdkTest, public testing::WithParamInterface<HouseCase> {};

TEST_P(HouseAdTest, WhenTheServerHasNothingTheHouseAdServesEveryRewardedKind) {
    StartMediation(Config(GetParam().path));
    for (RewardType type : {RewardType::Continue, RewardType::MultiplyRewards}) {
        const int before = m_watched;
        Reward(type);
        ASSERT_TRUE(PumpUntil([&] { return m_watched > before; }));
        // The next ad has to be loaded before the loop asks again, or the second request would
        // find none ready.
        ASSERT_TRUE(PumpUntil([this] { return m_sdk->IsRewardedVideoAvailable(); }));
    }
    // One creative for each of the two requests, so nothing else was shown in between.
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown.back().source, "house ad");
    EXPECT_TRUE(m_shown.back().rewarded);
    EXPECT_EQ(m_shown.back().file.filename(), "house.png");
    EXPECT_EQ(m_failed, 0);
    // The reason follows the bracket in the log line, and its exact wording around the expected
    // text is left open.
    bool why = false;
    for (const auto& line : Log())
        why |= line.starts_with("Ads - ad ready from the house ad (") && line.find(GetParam().why) != std::string::npos;
    EXPECT_TRUE(why) << GetParam().why;
}

// Four ways to come away without a server ad: no address, an empty document, media the presenter
// refuses, and no answer within the 2 second time-out.
INSTANTIATE_TEST_SUITE_P(ServerAnswers, HouseAdTest,
                         testing::Values(HouseCase{"", "no ad server set"}, HouseCase{"/vast/nofill", "no fill"},
                                         HouseCase{"/vast/undecodable", "does not decode"},
                                         HouseCase{"/vast/stall", "timed out"}));

TEST_F(VastAdSdkTest, AnUndecodableCreativeSendsItsErrorBeaconAndIsNotKept) {
    StartMediation(Config("/vast/undecodable"));
    ASSERT_TRUE(PumpUntil([this] { return BeaconsSettled() && !Beacons().empty(); }));
    // Only the first beacon is compared, because more than one load can meet the same bad
    // creative.
    EXPECT_EQ(Beacons().front(), "error 405");
    // The rejected download must be gone again. The folder itself has to exist, since is_empty
    // throws for a missing path.
    EXPECT_TRUE(fs::is_empty(m_dir / "cache" / "ads"));
}

TEST_F(VastAdSdkTest, AStallingServerMakesMediationShowAnInterstitialThatPays) {
    auto config = Config("/vast/stall");
    // Leaves the load open long enough to request an ad meanwhile. StartMediation is not used
    // because it waits until two loads have been answered.
    config.vastTimeoutSec = 4;
    config.houseAd = "ads/house.xml";
    auto sdk = std::make_unique<VastAdSdk>(config, Presenter());
    m_sdk = sdk.get();
    AdMediationSdk::Install(std::move(sdk));
    engine::SceneManager::CreateGameObject("UserPropertiesTracker")->AddComponent<UserPropertiesTracker>();
    AdHelper::eventObserver() = [this](const std::string& name, const AnalyticParameters&) {
        m_events.push_back(name);
    };
    m_ads = engine::SceneManager::CreateGameObject("AdHelper")->AddComponent<AdHelper>();
    m_ads->Initialize("key", nullptr);
    Advance(2.1);  // the rewarded unit is set up and its load hangs on the server
    Reward();
    // Allows 20 seconds, as the 4 second time-out of the load has to pass on the wall clock first.
    ASSERT_TRUE(PumpUntil([this] { return m_watched > 0; }, 20));
    EXPECT_EQ(m_watched, 1);
    EXPECT_EQ(m_failed, 0);
    EXPECT_EQ(Events("fullads_request_fail"), 1);
    EXPECT_EQ(Events("videoads_fail_load"), 1);
    EXPECT_GE(Events("fullads_show"), 1);
    EXPECT_GE(Events("fullads_finish"), 1);
    ASSERT_FALSE(m_shown.empty());
    EXPECT_FALSE(m_shown.front().rewarded);
    EXPECT_EQ(m_shown.front().source, "house ad");
}

TEST_F(VastAdSdkTest, AnInterstitialThatNeverShowsFailsAtTwelveSecondsOfGameTime) {
    auto config = Config("/vast/nofill");
    // Without a house ad an empty answer leaves nothing to show, so the request can only run into
    // its time-out.
    config.houseAd.clear();
    StartMediation(config);
    const double start = engine::Time::time();
    // Negative until the failure callback stores the game time.
    double failedAt = -1;
    AdHelper::ShowInterstitial([this] { ++m_watched; }, [&] { failedAt = engine::Time::time(); },
                               ClickShowAdsType::IntertitialAds);
    // Frames only: the time-outs run on the game clock, whatever the wall clock does.
    for (int i = 0; i < 60 * 14 && failedAt < 0; ++i) m_app.Frame(1.f / 60);
    ASSERT_GE(failedAt, 0);
    // The tolerance of 0.1 seconds is six frames at this rate.
    EXPECT_NEAR(failedAt - start, 12.0, 0.1);
    EXPECT_EQ(Events("fullads_fail_load"), 1);
    EXPECT_EQ(Events("fullads_show"), 0);
    EXPECT_EQ(m_watched, 0);
}

class PresenterFailureTest : public VastAdSdkTest, public testing::WithParamInterface<Play> {};

TEST_P(PresenterFailureTest, APresenterThatCannotPlayIsAShowFailure) {
    m_play = GetParam();
    StartMediation(Config("/vast/inline"));
    Reward();
    ASSERT_TRUE(PumpUntil([this] { return Events("videoads_fail_load") > 0; }));
    // The presenter reports 405 itself for Fail, while for Refuse it merely returns false; both
    // have to surface with the same code.
    EXPECT_TRUE(LoggedStartingWith("Ads - IronSource rewarded video failed, code :  405"));
    // A show counts from the first frame, which neither case reaches.
    EXPECT_EQ(Events("videoads_show"), 0);
    EXPECT_EQ(m_watched, 0);
    // The beacon is checked only where the presenter accepted the creative and then reported an
    // error.
    if (GetParam() == Play::Fail) {
        ASSERT_TRUE(PumpUntil([this] { return BeaconsSettled() && !Beacons().empty(); }));
        EXPECT_EQ(Beacons().front(), "error 405");
    }
}

INSTANTIATE_TEST_SUITE_P(Presenter, PresenterFailureTest, testing::Values(Play::Fail, Play::Refuse));

TEST_F(VastAdSdkTest, ABannerLoadsShowsAndReportsClicks) {
    // No video server is set, so the loads StartMediation waits for are answered without it and
    // the server's beacons here come from the banner.
    auto config = Config("");
    config.bannerUrl = m_base + "/banner";
    StartMediation(config);
    int shown = 0, failed = 0;
    m_ads->ShowBannerAds(
        RewardType::Ruby, AdsBannerPosition::BOTTOM, [&] { ++shown; }, [&] { ++failed; });
    ASSERT_TRUE(PumpUntil([this] { return Events("bannerads_show") > 0; }));
    // The banner component sits on the same object as the SDK, which is found by its name.
    AdsBanner* banner = engine::SceneManager::Find("VastAdSdk")->GetComponent<AdsBanner>();
    ASSERT_TRUE(banner->IsShown());
    banner->Click();
    EXPECT_EQ(Events("bannerads_click"), 1);
    // The link goes through the presenter's openLink, which records the address and opens nothing.
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://example.org/"});
    ASSERT_TRUE(PumpUntil([this] { return BeaconsSettled() && !Beacons().empty(); }));
    EXPECT_EQ(Beacons().front(), "banner-impression");
    m_ads->HideBannerAds();
    EXPECT_FALSE(banner->IsShown());
    EXPECT_EQ(shown + failed, 0);  // mediation calls neither for a loaded banner
}

TEST_F(VastAdSdkTest, ABannerServerWithNothingToShowFails) {
    auto config = Config("");
    // The same empty document serves as a banner answer: the request succeeds, but there is no
    // creative in it.
    config.bannerUrl = m_base + "/vast/nofill";
    StartMediation(config);
    int shown = 0, failed = 0;
    m_ads->ShowBannerAds(
        RewardType::Ruby, AdsBannerPosition::TOP, [&] { ++shown; }, [&] { ++failed; });
    ASSERT_TRUE(PumpUntil([&] { return failed > 0; }));
    EXPECT_EQ(Events("bannerads_show"), 0);
    EXPECT_TRUE(Logged("Ads - IronSource banner loaded fail"));
}

// The SDK alone: hostile answers end in the load-failed event, within the time-out.
TEST_F(VastAdSdkTest, HostileAnswersEndInALoadFailureWithinTheTimeOut) {
    for (const char* path : {"/vast/huge", "/vast/garbage", "/vast/endless", "/vast/filemedia", "/vast/missingmedia",
                             "/vast/stall", "/vast/nofill"}) {
        SCOPED_TRACE(path);
        auto config = Config(path);
        // A house ad would turn these failures into ready ads.
        config.houseAd.clear();
        // Used directly without installing it, so the events come straight from the SDK and no
        // mediation rule can hide a second or missing one.
        VastAdSdk sdk(config, Presenter());
        int ready = 0, failed = 0;
        AdMediationSdk::InterstitialEvents e;
        e.onReady = [&] { ++ready; };
        e.onLoadFailed = [&](const AdMediationSdk::AdError&) { ++failed; };
        sdk.SetInterstitialEvents(e);
        sdk.Init("key", {AdMediationSdk::AdUnit::Interstitial});
        sdk.LoadInterstitial();
        // The answer has to come through a later frame, after the caller has returned from the
        // load.
        EXPECT_EQ(failed, 0);  // never from inside the call
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(PumpUntil([&] { return failed > 0; }, 10));
        // The document and the media have 2 seconds each, so 6 leaves a margin even when both are
        // used up.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
        EXPECT_EQ(ready, 0);
        EXPECT_FALSE(sdk.IsInterstitialReady());
    }
}

TEST(VastBeaconMacros, TheErrorCodeIsFilledAsThreeDigits) {
    EXPECT_EQ(VastBeacons::FillMacros("http://a/e?c=[ERRORCODE]&x=1", 405), "http://a/e?c=405&x=1");
    // Shorter codes are padded with zeros, so 21 becomes 021.
    EXPECT_EQ(VastBeacons::FillMacros("http://a/e?c=[ERRORCODE]", 21), "http://a/e?c=021");
    const std::string busted = VastBeacons::FillMacros("http://a/?cb=[CACHEBUSTING]", 0);
    // The number put in for the macro varies, so only its length of eight characters is checked.
    EXPECT_EQ(busted.size(), std::string("http://a/?cb=").size() + 8);
}

}  // namespace
