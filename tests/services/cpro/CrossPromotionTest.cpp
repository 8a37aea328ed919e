/*
 * Exercises the cross-promotion helper in two ways: by passing callback texts straight to
 * LogEvent, and through a Java plug-in class in a real JVM. The fixture records log lines and
 * gives the helper fixed keys and a fixed advertising id. On the Java path RequireJvm comes first,
 * then TakeCalls reads back what the plug-in was asked to do. The plug-in's answers wait in a
 * queue, so completions are expected only after Frames has run the app.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/device/JavaBridge.h"
#include "services/DoOnMainThread.h"
#include "services/InHouseCrossPromotionAndroid.h"
#include "services/InHouseCrossPromotionHelper.h"

#if STRUMLINE_HAS_JVM
#include <jni.h>
#endif

using Korvalin::CrossPromotion::InHouseCrossPromotionAndroid;
using Korvalin::CrossPromotion::InHouseCrossPromotionHelper;

namespace {

// One VM for the process (a process can make only one), made on first use.
bool StartJvm() {
#if STRUMLINE_HAS_JVM
    // The static initializer runs once, so a failed start is remembered as null and not tried
    // again.
    static JavaVM* vm = []() -> JavaVM* {
        // The option below points into this string, so it has to stay alive until JNI_CreateJavaVM
        // returns.
        std::string classpath = std::string("-Djava.class.path=") + STRUMLINE_CPRO_CLASSPATH;
        JavaVMOption options[2];
        options[0].optionString = classpath.data();
        options[1].optionString = const_cast<char*>("-Xrs");  // leave the process's signals alone
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        JavaVM* made = nullptr;
        void* env = nullptr;
        return JNI_CreateJavaVM(&made, &env, &args) == JNI_OK ? made : nullptr;
    }();
    // Attached on every call, not just the first, because a test may have detached the VM with
    // Attach(nullptr) and calls this to put it back.
    engine::JavaBridge::Attach(vm);
    return vm != nullptr;
#else
    return false;
#endif
}

// Splits on line feeds without adding an empty line for a final one: "a\nb\n" gives "a" and "b".
// Empty text gives an empty list, which is how the tests see that no calls were made.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

class CrossPromotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        // The listener captures the fixture, so its id is kept and TearDown removes it before the
        // fixture goes away.
        m_listener = engine::Log::AddListener([this](engine::Log::Level level, const std::string& line) {
            logs.push_back({level, line});
        });
        engine::SceneManager::RegisterScene("A", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("B", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("A");
        Korvalin::Utils::DoOnMainThread::Instance()->Initial();
        engine::Device::SetAdvertisingIdentifierForTesting("ad-id-1");
        helper = InHouseCrossPromotionHelper::Instance();
        // The two keys differ so that a test can tell which platform's key reached the plug-in.
        helper->androidSecretKey = "secret-A";
        helper->iosSecretKey = "secret-I";
    }
    void TearDown() override {
        engine::SceneManager::Shutdown();
        engine::Time::Reset();
        engine::Log::RemoveListener(m_listener);
    }
    // The stand-in plug-in's test controls.
    void RequireJvm() {
        if (!StartJvm()) GTEST_SKIP() << "no JDK at build time: the Java bridge cannot be tested";
        plugin = std::make_unique<engine::AndroidJavaClass>(InHouseCrossPromotionAndroid::PackageClassName);
        ASSERT_TRUE(plugin->IsValid()) << plugin->error();
        // The plug-in's static state lives as long as the VM, which is shared by all tests in the
        // process. Setting the mode and discarding the recorded calls keeps one test from seeing
        // what another left behind.
        plugin->CallStatic("SetMode", "success");
        plugin->CallStaticString("TakeCalls");
    }
    // A failed read becomes the single line "?", so it cannot pass for an empty list of calls.
    std::vector<std::string> TakeCalls() { return Lines(plugin->CallStaticString("TakeCalls").value_or("?")); }
    void Frames(int n = 2) {
        for (int i = 0; i < n; ++i) app.Frame(0.016f);
    }
    // Needs the exact level but only a part of the line, and looks at what was recorded since logs
    // was last cleared.
    bool Logged(engine::Log::Level level, const std::string& part) const {
        for (const auto& [l, line] : logs)
            if (l == level && line.find(part) != std::string::npos) return true;
        return false;
    }

    engine::App app;
    InHouseCrossPromotionHelper* helper = nullptr;
    std::unique_ptr<engine::AndroidJavaClass> plugin;
    std::vector<std::pair<engine::Log::Level, std::string>> logs;
    int m_listener = -1;
};

// The completion rules, fed the texts directly: they hold with or without a plug-in.
TEST_F(CrossPromotionTest, CallbackTextsCompleteEachRequestOnceAndErrorsThatContainTheTextCount) {
    // Lists are used instead of flags so that a second completion would show up as an extra entry.
    std::vector<bool> rewarded, interstitial, banner;
    helper->OnRewardVideoClosedEvent = [&](bool ok) { rewarded.push_back(ok); };
    // The end text completes the request and uses up the handler, so the close text that follows
    // has nothing to call and the list stays at one true.
    helper->LogEvent("videoads_end");
    helper->LogEvent("videoads_close");
    EXPECT_EQ(rewarded, std::vector<bool>{true});

    helper->OnIntertitialClosedEvent = [&](bool ok) { interstitial.push_back(ok); };
    // The error text is recognised although more follows it. It completes the request with false,
    // and the later close text must not add a true.
    helper->LogEvent("fullads_error: code 3");
    helper->LogEvent("fullads_close");
    EXPECT_EQ(interstitial, std::vector<bool>{false});
    EXPECT_TRUE(Logged(engine::Log::Level::Error, "ad request failed to load: fullads_error: code 3"));

    // An error with nothing pending writes no error line.
    logs.clear();
    helper->LogEvent("videoads_error");
    EXPECT_FALSE(Logged(engine::Log::Level::Error, "ad request failed"));

    // Neither the banner texts nor the end texts of the other two formats may complete a banner,
    // so the handler is still set afterwards.
    helper->OnBannerClosedEvent = [&](bool ok) { banner.push_back(ok); };
    for (const char* text : {"bannerads_show", "bannerads_click", "bannerads_close", "fullads_end", "videoads_end"})
        helper->LogEvent(text);
    EXPECT_TRUE(banner.empty());
    EXPECT_TRUE(helper->OnBannerClosedEvent);

    int inits = 0;
    helper->OnIntertitialInitEvent = [&] { ++inits; };
    // Weights of 1 and 10 show which handler ran and how often. One call each gives 11, while a
    // prefix match on "fullads_init_extra" would make it 12.
    helper->OnRewardVideoInitEvent = [&] { inits += 10; };
    helper->LogEvent("fullads_init");
    helper->LogEvent("videoads_init");
    helper->LogEvent("fullads_init_extra");  // init texts match whole
    EXPECT_EQ(inits, 11);
}

TEST_F(CrossPromotionTest, UnknownOrMalformedTextsAreLoggedAndChangeNothing) {
    std::vector<bool> rewarded;
    helper->OnRewardVideoClosedEvent = [&](bool ok) { rewarded.push_back(ok); };
    // The wrong case and the trailing space show that an end text must match exactly, unlike an
    // error text.
    for (const std::string& text : {std::string(), std::string("VIDEOADS_END"), std::string("videoads_end "),
                                    std::string("\x01\xff garbage"), std::string(5000, 'x')}) {
        logs.clear();
        helper->LogEvent(text);
        EXPECT_TRUE(Logged(engine::Log::Level::Warning, "[CrossPromotion: ] unknown callback text")) << text.size();
        // Holds for the 5000-character text too, so the log line has to carry a shortened form of
        // it.
        for (const auto& [level, line] : logs) EXPECT_LT(line.size(), 300u);
    }
    EXPECT_TRUE(rewarded.empty());
    // The request is still pending: an unknown text neither completes it nor drops its handler.
    EXPECT_TRUE(helper->OnRewardVideoClosedEvent);
}

TEST_F(CrossPromotionTest, ActivationHandsThePluginItsFieldsWithoutLoggingTheKey) {
    RequireJvm();
    helper->Initialize();
    std::vector<std::string> calls = TakeCalls();
    ASSERT_EQ(calls.size(), 3u) << testing::PrintToString(calls);

    const std::string& host = calls[0];
    ASSERT_TRUE(host.starts_with("ActiveHost(") && host.ends_with(";;;)")) << host;
    std::vector<std::string> fields;
    // "ActiveHost(" is 11 characters long, and taking 12 off the length also drops the closing
    // bracket.
    std::string body = host.substr(11, host.size() - 12);
    // A field counts only when a semicolon ends it. The closing ";;;" ends the twelfth field and
    // then adds two empty ones, which makes 14.
    for (size_t start = 0, end; (end = body.find(';', start)) != std::string::npos; start = end + 1)
        fields.push_back(body.substr(start, end - start));
    ASSERT_EQ(fields.size(), 14u) << body;  // twelve fields, then the two empty ones
    EXPECT_EQ(fields[0], "ad-id-1");
    EXPECT_EQ(fields[1], engine::Device::applicationIdentifier());
    EXPECT_EQ(fields[2], engine::Device::applicationVersion());
    EXPECT_EQ(fields[3], engine::Device::productName());
    EXPECT_EQ(fields[4], "secret-A");
    EXPECT_EQ(fields[5], "True");
    EXPECT_EQ(fields[9], engine::Device::operatingSystem());
    EXPECT_EQ(fields[11], engine::Device::FirstIPv4Address().value_or("?"));
    EXPECT_EQ(fields[12], "");
    EXPECT_EQ(fields[13], "");

    EXPECT_EQ(calls[1], "SetAdsId(ad-id-1)");
    EXPECT_EQ(calls[2], "InitialAds(secret-A)");
    EXPECT_TRUE(Logged(engine::Log::Level::Info, "[CrossPromotion: ] params 2 "));
    // Searches every recorded line, including the one that reports the parameters, for the key
    // that the plug-in did receive.
    for (const auto& [level, line] : logs) EXPECT_EQ(line.find("secret-A"), std::string::npos) << line;
    EXPECT_TRUE(helper->IsAdsProviderInitialized("Crosspromotion"));

    // The plug-in's init answers reach the client once the main thread drains them.
    int inits = 0;
    // These handlers are set after Initialize and still get the init answers, because the answers
    // are queued and looked up only when Frames runs.
    helper->OnIntertitialInitEvent = [&] { ++inits; };
    helper->OnRewardVideoInitEvent = [&] { inits += 10; };
    EXPECT_EQ(inits, 0);
    Frames();
    EXPECT_EQ(inits, 11);

    // The provider set is built once.
    helper->Initialize();
    EXPECT_EQ(helper->interstitialProviders.size(), 1u);
}

TEST_F(CrossPromotionTest, WithoutAnAdvertisingIdTheChannelStaysInactive) {
    RequireJvm();
    // Clears the id that SetUp put in place. Without it no call may reach the plug-in, not even
    // the activation.
    engine::Device::SetAdvertisingIdentifierForTesting(std::nullopt);
    helper->Initialize();
    Frames();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{});
    EXPECT_FALSE(helper->IsAdsProviderInitialized("Crosspromotion"));
}

TEST_F(CrossPromotionTest, ShowRequestsCallThePluginAndCompleteFromItsAnswers) {
    RequireJvm();
    helper->Initialize();
    Frames();
    struct Case {
        const char* mode;
        bool rewarded;
        const char* call;
        bool result;
    };
    // Two formats times three plug-in modes. An ad that was merely closed counts as a success, so
    // only "failure" gives false.
    for (const Case& c :
         {Case{"success", false, "ShowIntertitialAds()", true}, Case{"closed", false, "ShowIntertitialAds()", true},
          Case{"failure", false, "ShowIntertitialAds()", false}, Case{"success", true, "ShowRewardAds()", true},
          Case{"closed", true, "ShowRewardAds()", true}, Case{"failure", true, "ShowRewardAds()", false}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.rewarded ? " rewarded" : " interstitial"));
        plugin->CallStatic("SetMode", c.mode);
        // Empties the record so that the check below sees just the call made by this request.
        TakeCalls();
        logs.clear();
        std::vector<bool> results;
        auto done = [&](bool ok) { results.push_back(ok); };
        if (c.rewarded)
            helper->ShowRewardVideoAds(done);
        else
            helper->ShowIntertitialAds(done);
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{c.call});
        EXPECT_TRUE(results.empty());  // answers wait for the main thread's drain
        Frames();
        EXPECT_EQ(results, std::vector<bool>{c.result});
        // The error line must appear exactly when the request failed, so a success that logs one
        // is caught as well.
        EXPECT_EQ(Logged(engine::Log::Level::Error, "ad request failed to load: "), !c.result);
        EXPECT_TRUE(Logged(engine::Log::Level::Info, "[CrossPromotion: ] callback from Android "));
    }

    // The banner's completion is kept but never answered.
    bool bannerDone = false;
    helper->ShowRewardBannerAds([&](bool) { bannerDone = true; });
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"ShowBannerAds()"});
    Frames();
    EXPECT_FALSE(bannerDone);
}

TEST_F(CrossPromotionTest, APluginThatThrowsOrAnswersOffThreadOrWithNullCrashesNothing) {
    RequireJvm();
    // Even when the plug-in throws during start-up, the provider still counts as initialized.
    plugin->CallStatic("SetMode", "throw");
    helper->Initialize();
    EXPECT_TRUE(helper->IsAdsProviderInitialized("Crosspromotion"));
    Frames();

    std::vector<bool> rewarded;
    helper->ShowRewardVideoAds([&](bool ok) { rewarded.push_back(ok); });  // "throw" answers as success
    Frames();
    ASSERT_EQ(rewarded, std::vector<bool>{true});

    rewarded.clear();
    // Set again because the completion above used up the previous handler.
    helper->OnRewardVideoClosedEvent = [&](bool ok) { rewarded.push_back(ok); };
    logs.clear();
    // One text comes from another Java thread and one is null. Both wait for Frames: the first
    // then completes the request with false, and the null is logged as an unknown empty text.
    ASSERT_TRUE(plugin->CallStatic("SendFromThread", "videoads_error 7"));
    ASSERT_TRUE(plugin->CallStatic("SendNull"));
    EXPECT_TRUE(rewarded.empty());
    Frames();
    EXPECT_EQ(rewarded, std::vector<bool>{false});
    EXPECT_TRUE(Logged(engine::Log::Level::Warning, "unknown callback text: \"\""));

    // A method the plug-in lacks is an error, not a crash.
    EXPECT_FALSE(plugin->CallStatic("NoSuchMethod"));
    EXPECT_NE(plugin->error().find("NoSuchMethod"), std::string::npos);
}

TEST_F(CrossPromotionTest, TextsArrivingAfterTheManagerIsGoneAreDropped) {
    RequireJvm();
    helper->Initialize();
    // The text is queued while the manager exists, but the queue is drained after the manager is
    // destroyed. The drain must neither use the old manager nor create a new one.
    ASSERT_TRUE(plugin->CallStatic("Send", "fullads_close"));
    engine::DestroyImmediate(helper->gameObject());
    Frames(3);
    EXPECT_FALSE(InHouseCrossPromotionHelper::IsInstanceValid());
}

TEST_F(CrossPromotionTest, WithoutAJavaVmTheChannelSaysItIsUnavailableAndDoesNothing) {
    // Remembers whether a VM was attached, since detaching it affects the whole process and later
    // tests may need it back.
    bool hadVm = engine::JavaBridge::Available();
    engine::JavaBridge::Attach(nullptr);
    helper->Initialize();
    bool done = false;
    helper->ShowIntertitialAds([&](bool) { done = true; });
    Frames();
    // The completion is not called at all, not even with false; the warning is the only sign of
    // the missing channel.
    EXPECT_FALSE(done);
    EXPECT_TRUE(Logged(engine::Log::Level::Warning, "[CrossPromotion: ] channel unavailable"));
    EXPECT_FALSE(engine::AndroidJavaClass(InHouseCrossPromotionAndroid::PackageClassName).IsValid());
    // The VM itself was not ended, so StartJvm finds the existing one and attaches it again.
    if (hadVm) StartJvm();
}

}  // namespace
