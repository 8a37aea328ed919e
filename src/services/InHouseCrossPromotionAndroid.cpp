/*
 * Forwards ad requests to static methods of a Java class and turns the texts it sends back into
 * provider notifications. Outgoing calls pass through EnsureClass, which creates the class handle
 * on first use and installs the message handler. A returning text is queued to the main thread,
 * where LogEvent raises the matching notification before the manager reads the same text.
 * Initialize takes the advertising id and key from the manager, so both must be set before it
 * starts.
 */
#include "services/InHouseCrossPromotionAndroid.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "services/Development.h"
#include "services/DoOnMainThread.h"
#include "services/InHouseCrossPromotionHelper.h"
#include "services/InHouseEventCallback.h"

namespace Korvalin::CrossPromotion {

namespace {

constexpr const char* kTag = "[CrossPromotion: ] ";

// Plug-in texts go into log lines: keep them printable and short.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 120)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > 120) out += "...";
    return out;
}

}  // namespace

InHouseCrossPromotionAndroid::InHouseCrossPromotionAndroid() {
    // Warned here because EnsureClass stays silent without a channel, so later calls do not repeat
    // the message.
    if (!engine::JavaBridge::Available())
        Development::Log(std::string(kTag) + "channel unavailable: " + engine::JavaBridge::UnavailableReason(),
                         LogType::Warning);
}

InHouseCrossPromotionAndroid::~InHouseCrossPromotionAndroid() = default;

bool InHouseCrossPromotionAndroid::EnsureClass() {
    if (!engine::JavaBridge::Available()) return false;
    if (!javaClass) {
        // The handle is kept even if the class proves invalid, so the handler is installed once
        // and later calls only test IsValid again.
        javaClass = std::make_unique<engine::AndroidJavaClass>(PackageClassName);
        // The plug-in may call back on any thread; both readers live on the main thread
        // and are looked up there, so a text that outlives them is dropped.
        javaClass->SetMessageHandler([](const std::string& text) {
            // The job owns a copy of the text and captures no provider, so nothing it holds can be
            // destroyed before it runs.
            Utils::DoOnMainThread::QueueOnMainThread([text] {
                if (!InHouseCrossPromotionHelper::IsInstanceValid()) return;
                InHouseCrossPromotionHelper* helper = InHouseCrossPromotionHelper::Instance();
                // An end or close text makes the provider's handler complete the pending show, so
                // the manager's own pass normally finds no completion left.
                for (auto& [name, provider] : helper->adsProvidersMap)
                    if (auto* android = dynamic_cast<InHouseCrossPromotionAndroid*>(provider.get()))
                        android->LogEvent(text);
                helper->LogEvent(text);
            });
        });
    }
    if (!javaClass->IsValid()) {
        Development::Log(std::string(kTag) + "plug-in missing: " + javaClass->error(), LogType::Warning);
        return false;
    }
    return true;
}

// A null arg selects the overload without a parameter; a pointer to an empty string still passes
// one argument. Failure is logged, not returned.
void InHouseCrossPromotionAndroid::Call(const char* method, const std::string* arg) {
    if (!EnsureClass()) return;
    bool ok = arg ? javaClass->CallStatic(method, *arg) : javaClass->CallStatic(method);
    if (!ok) Development::Log(std::string(kTag) + method + " failed: " + javaClass->error(), LogType::Warning);
}

void InHouseCrossPromotionAndroid::SetCurrentBundleId() {
    std::string id = engine::Device::applicationIdentifier() + ";";
    Call("SetCurrentBundleId", &id);
}

void InHouseCrossPromotionAndroid::ActiveLog(bool) { SetCurrentBundleId(); }

void InHouseCrossPromotionAndroid::SetCurrentAppName() {
    std::string name = engine::Device::productName();
    Call("SetCurrentAppName", &name);
}

void InHouseCrossPromotionAndroid::SetCurrentVersion() {
    std::string version = engine::Device::applicationVersion();
    Call("SetCurrentVersion", &version);
}

void InHouseCrossPromotionAndroid::ActiveHost(const std::string& param) {
    if (!EnsureClass()) return;
    // The failure line leaves out param, because the activation text contains the secret key.
    if (!javaClass->CallStaticInt("ActiveHost", param))
        Development::Log(std::string(kTag) + "ActiveHost failed: " + javaClass->error(), LogType::Warning);
}

engine::Routine InHouseCrossPromotionAndroid::Initialize() {
    Development::Log(std::string(kTag) + "Init 0 ");
    initialized = false;
    Development::Log(std::string(kTag) + "Init ");
    // Errors here are the plug-in's own business: the provider counts as initialised.
    if (EnsureClass()) {
        InHouseCrossPromotionHelper* helper = InHouseCrossPromotionHelper::Instance();
        javaClass->CallStatic("SetAdsId", helper->GetAdsId());
        javaClass->CallStatic("InitialAds", helper->GetSecretKey());
    }
    OnEnabled();
    // Set before the wait, so the ready queries already answer true during the final second.
    initialized = true;
    co_await engine::WaitForSeconds(1.f);
}

void InHouseCrossPromotionAndroid::OnApplicationPaused(bool) {}

void InHouseCrossPromotionAndroid::ShowInterstitial() {
    Development::Log(std::string(kTag) + "show intertitial ads ");
    Call("ShowIntertitialAds");
}

void InHouseCrossPromotionAndroid::ShowRewardVideo() {
    Development::Log(std::string(kTag) + "show reward video ads ");
    Call("ShowRewardAds");
}

void InHouseCrossPromotionAndroid::ShowBanner() {
    Development::Log(std::string(kTag) + "show banner ads ");
    Call("ShowBannerAds");
}

// The whole text must match. Init and error texts raise nothing here; the manager's LogEvent
// handles them.
void InHouseCrossPromotionAndroid::LogEvent(const std::string& eventData) {
    Development::Log(std::string(kTag) + "callback from Android " + Printable(eventData));
    using C = InHouseEventCallback;
    if (eventData == C::videoads_end) {
        Development::Log(std::string(kTag) + "reward video ended");
        Raise(OnRewardedVideoAdEnded);
    } else if (eventData == C::videoads_close) {
        Development::Log(std::string(kTag) + "reward video closed");
        Raise(OnRewardVideoClosed);
    } else if (eventData == C::fullads_end) {
        Development::Log(std::string(kTag) + "interstitial ended");
        Raise(OnInterstitialEnd);
    } else if (eventData == C::fullads_close) {
        Development::Log(std::string(kTag) + "interstitial closed");
        Raise(OnInterstitialClosed);
    }
}

}  // namespace Korvalin::CrossPromotion
