/*
 * Drives the developer commands through DevConsole the way a typed line would, and compares the
 * answer text, the engine log and the state the command changed. SetUp registers the GMCommand set
 * on the console and attaches a log listener, so outcomes that arrive through ad callbacks can be
 * found with Logged. Ad tests replace the static provider functions of AdHelper with lambdas that
 * record the request and answer at once, which keeps the whole exchange synchronous.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ParticleSystem.h"
#include "services/AdHelper.h"
#include "services/DevConsole.h"
#include "services/GMCommand.h"

namespace {

class GMCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::SceneManager::RegisterScene("A", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("A");
        GMCommand::Register(console());
        m_listener =
            engine::Log::AddListener([this](engine::Log::Level, const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        // The listener captures this fixture and appends to its logs member, so it must be gone
        // before the fixture is destroyed.
        engine::Log::RemoveListener(m_listener);
        engine::SceneManager::Shutdown();
    }
    static DevConsole& console() { return DevConsole::Get(); }
    bool Logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }

    engine::App app;
    std::vector<std::string> logs;
    int m_listener = -1;
};

// The cases share state and depend on their order: "quality 2" sets the level that the following
// "checkquality" reports. Command words match in either case, and levels outside 0 to 5 are
// clamped, so 9 ends as 5 and -3 as 0.
TEST_F(GMCommandTest, TypedCommandsAnswerWithTheirTexts) {
    struct Case {
        const char* line;
        const char* answer;
    };
    for (const Case& c :
         {Case{"CheckQuality", "Fantastic (5)"}, Case{"quality 2", "Quality now set to: Simple (2)"},
          Case{"checkquality", "Simple (2)"}, Case{"Quality 0", "Quality now set to: Fastest (0)"},
          Case{"Quality 9", "Quality now set to: Fantastic (5)"}, Case{"Quality -3", "Quality now set to: Fastest (0)"},
          Case{"AdsFull", "Call Open Ads Full"}, Case{"AdsReward", "Call Open Ads reward"},
          Case{"AdsBanner", "Call Open Ads Banner"}, Case{"InitAds", "Call Open Ads initialized"}}) {
        EXPECT_EQ(console().Execute(c.line), c.answer) << c.line;
    }
    // The typed line and its answer both reach the console's log.
    auto lines = console().lines();
    ASSERT_GE(lines.size(), 2u);
    // Execute appends the echoed line first and the answer after it, so the last two entries
    // belong to the final case.
    EXPECT_EQ(lines[lines.size() - 2].text, "> InitAds");
    EXPECT_EQ(lines.back().text, "Call Open Ads initialized");
}

TEST_F(GMCommandTest, HelpListsEveryCommandAndExplainsOne) {
    std::string all = console().Execute("help");
    for (const char* part :
         {"Help: Display all available command", "Help: Display a specific command",
          "Quality: Change current quality settings.", "CheckQuality: Get current quality settings.",
          "InitAds: AdsInitialized", "AdsFull: AdsFull", "AdsReward: AdsReward", "AdsBanner: AdsBanner"})
        EXPECT_NE(all.find(part), std::string::npos) << part;
    // The full list leaves parameter help out; asking for one command, as below, adds its Params
    // line.
    EXPECT_EQ(all.find("Params>"), std::string::npos);
    EXPECT_EQ(console().Execute("help quality"),
              "Quality: Change current quality settings.\n  Params> 0: Fastest, 1: Fast, 2: Simple, 3: Good, 4: "
              "Beautiful, 5: Fantastic.");
}

TEST_F(GMCommandTest, BadLinesGetAClearAnswerAndChangeNothing) {
    // A word, a number with trailing letters, no argument and one argument too many are all turned
    // down with the usage text. "Quality 2x" matters because a lenient number parse would accept
    // the 2.
    for (const char* line : {"Quality fast", "Quality 2x", "Quality", "Quality 1 2"}) {
        std::string answer = console().Execute(line);
        EXPECT_NE(answer.find("Params> 0: Fastest"), std::string::npos) << line << ": " << answer;
    }
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 5);
    EXPECT_EQ(console().Execute("launch rockets"), "Unknown command: launch (help lists them)");
    // A blank line is not an unknown command; it answers with empty text.
    EXPECT_EQ(console().Execute("   "), "");
}

TEST_F(GMCommandTest, InitAdsInitialisesMediationOnlyOnce) {
    AdHelper::Instance()->Initialize("key", nullptr);
    // Compared with an absolute 1, so the count has to be zero when the test begins. The command
    // then gives its usual answer without raising it.
    ASSERT_EQ(AdHelper::initializeCount(), 1);
    EXPECT_EQ(GMCommand::InitAds(), "Call Open Ads initialized");
    EXPECT_EQ(AdHelper::initializeCount(), 1);
}

TEST_F(GMCommandTest, AdCommandsDriveMediationAndLogHowTheyEnded) {
    GMCommand::AdsReward();  // no provider: fails at once
    EXPECT_TRUE(Logged("GMTool: on failed watch video reward"));

    std::vector<RewardType> videos;
    // Calling watched inside the provider means the success line is already logged when AdsReward
    // returns.
    AdHelper::videoProvider() = [&](RewardType type, std::function<void()> watched, std::function<void()>) {
        videos.push_back(type);
        watched();
    };
    std::vector<ClickShowAdsType> interstitials;
    AdHelper::interstitialProvider() = [&](ClickShowAdsType type, std::function<void()> shown, std::function<void()>) {
        interstitials.push_back(type);
        // The shown callback may be empty, and calling an empty std::function throws, hence the
        // check.
        if (shown) shown();
    };
    GMCommand::AdsReward();
    GMCommand::AdsFull();
    // One entry, although AdsReward ran twice: the first call came before a provider was set and
    // never reached this lambda.
    EXPECT_EQ(videos, std::vector<RewardType>{RewardType::Ruby});
    EXPECT_EQ(interstitials, std::vector<ClickShowAdsType>{ClickShowAdsType::IntertitialAds});
    EXPECT_TRUE(Logged("GMTool: on watched ad reward"));

    // The banner's outcome comes back through mediation's banner callbacks.
    GMCommand::AdsBanner();
    AdHelper* ads = AdHelper::Instance();
    // AdsBanner leaves its handlers on the AdHelper instance; the test calls them by hand to play
    // both outcomes.
    ASSERT_TRUE(ads->onBannerWatched && ads->onBannerFailed);
    EXPECT_FALSE(Logged("GMTool: on show banner ads fail"));
    ads->onBannerWatched();
    ads->onBannerFailed();
    EXPECT_TRUE(Logged("GMTool: on show banner ads success"));
    EXPECT_TRUE(Logged("GMTool: on show banner ads fail"));
}

TEST_F(GMCommandTest, TheCommandLineCompletesNamesAndWalksItsHistory) {
    EXPECT_EQ(console().Candidates("ads"), (std::vector<std::string>{"AdsFull", "AdsReward", "AdsBanner"}));
    // Several matches complete to their common prefix in the registered spelling, a single match
    // completes fully with a trailing space, and no match returns the input unchanged.
    EXPECT_EQ(console().Complete("ads"), "Ads");
    EXPECT_EQ(console().Complete("chec"), "CheckQuality ");
    EXPECT_EQ(console().Complete("zz"), "zz");

    console().Execute("Quality 1");
    console().Execute("CheckQuality");
    console().Execute("CheckQuality");  // a repeat is kept once
    EXPECT_EQ(console().HistoryPrevious(), "CheckQuality");
    EXPECT_EQ(console().HistoryPrevious(), "Quality 1");
    // Stepping back at the oldest entry stays there, and stepping forward past the newest gives an
    // empty line. This needs "Quality 1" to be the oldest entry, so the history must start empty.
    EXPECT_EQ(console().HistoryPrevious(), "Quality 1");
    EXPECT_EQ(console().HistoryNext(), "CheckQuality");
    EXPECT_EQ(console().HistoryNext(), "");
}

TEST_F(GMCommandTest, LowerQualityThinsParticleEffects) {
    auto* ps = engine::SceneManager::CreateGameObject("Sparks")->AddComponent<engine::ParticleSystem>();
    ps->main.maxParticles = 40;
    std::vector<int> alive;
    for (int level : {5, 3, 0}) {
        // Without clearing, survivors of the previous level would count towards the next one and
        // towards the cap of 40.
        ps->Clear();
        engine::QualitySettings::SetQualityLevel(level);
        ps->Emit(40);
        alive.push_back(ps->particleCount());
    }
    // From a request for 40, level 5 keeps all 40, level 3 keeps 32 (80%) and level 0 keeps 10
    // (25%).
    EXPECT_EQ(alive, (std::vector<int>{40, 32, 10}));
}

}  // namespace
