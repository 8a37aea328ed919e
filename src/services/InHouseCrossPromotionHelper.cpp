/*
 * Runs the ad channel from activation to the completion of interstitials and reward videos.
 * Initialize builds the providers and requests the advertising id; its arrival sends the
 * activation text to the first provider, then subscribes to and starts each one in the list. A
 * show request stores its completion and goes to the first provider, so Initialize must come
 * earlier. The answer returns through a provider notification or LogEvent, and both end in the
 * same Complete methods.
 */
#include "services/InHouseCrossPromotionHelper.h"

#include <algorithm>

#include "engine/core/AppEvents.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "services/Development.h"
#include "services/InHouseCrossPromotionAndroid.h"
#include "services/InHouseEventCallback.h"

namespace Korvalin::CrossPromotion {

namespace {

constexpr const char* kTag = "[CrossPromotion: ] ";
constexpr const char* kProviderName = "Crosspromotion";

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 120)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > 120) out += "...";
    return out;
}

}  // namespace

InHouseCrossPromotionHelper::InHouseCrossPromotionHelper() = default;
InHouseCrossPromotionHelper::~InHouseCrossPromotionHelper() = default;

void InHouseCrossPromotionHelper::Start() {
    engine::SceneManager::DontDestroyOnLoad(gameObject());
    // -1 means no listener, so a repeated Start does not register a second one. The listener
    // captures this, so OnDestroy has to remove it.
    if (m_pauseListener < 0)
        m_pauseListener = engine::AppEvents::AddPauseListener([this](bool paused) { OnApplicationPause(paused); });
}

void InHouseCrossPromotionHelper::OnDestroy() {
    if (m_pauseListener >= 0) engine::AppEvents::RemovePauseListener(m_pauseListener);
    m_pauseListener = -1;
}

void InHouseCrossPromotionHelper::Initialize() {
    if (!initialized && adsProvidersMap.empty()) {
        // Two passes, because a name listed twice replaces its first object: raw pointers are
        // taken only once the map is final. Names other than kProviderName get no provider.
        for (const std::string& name : adsProviders)
            if (name == kProviderName) adsProvidersMap[name] = std::make_unique<InHouseCrossPromotionAndroid>();
        // Follows the order of adsProviders, not the map's sorted order, so front() is the first
        // configured provider.
        for (const std::string& name : adsProviders)
            if (auto it = adsProvidersMap.find(name); it != adsProvidersMap.end())
                interstitialProviders.push_back(it->second.get());
        initialized = true;
    }
    // The answer may come after this component is gone, so the callback holds a Ref and tests it
    // instead of capturing this.
    engine::Ref<InHouseCrossPromotionHelper> self(this);
    engine::Device::RequestAdvertisingIdentifier([self](const std::string& id) {
        if (InHouseCrossPromotionHelper* helper = self.Get()) helper->OnAdvertisingId(id);
    });
}

// Fields are positional: each is followed by ';', so an empty one still keeps its place. With the
// closing ";;" the text ends in three semicolons; two fields a and b would give "a;b;;;".
std::optional<std::string> InHouseCrossPromotionHelper::BuildActivationText() const {
    std::optional<std::string> address = engine::Device::FirstIPv4Address();
    if (!address) return std::nullopt;
    std::string text;
    for (const std::string& field :
         {advertisingId, engine::Device::applicationIdentifier(), engine::Device::applicationVersion(),
          engine::Device::productName(), GetSecretKey(), std::string(isShowLog ? "True" : "False"),
          engine::Device::deviceModel(), engine::Device::deviceName(), engine::Device::deviceType(),
          engine::Device::operatingSystem(), engine::Device::systemLanguage(), *address})
        text += field + ";";
    return text + ";;";
}

void InHouseCrossPromotionHelper::OnAdvertisingId(const std::string& id) {
    advertisingId = id;
    if (advertisingId.empty()) return;
    std::optional<std::string> text = BuildActivationText();
    if (!text) {
        // The channel cannot activate without the address; it stays off, as with no id.
        Development::Log("No network adapters with an IPv4 address in the system!", LogType::Error);
        return;
    }
    engine::Log::Info(std::string(kTag) + "params 2 ");
    if (!interstitialProviders.empty()) interstitialProviders.front()->ActiveHost(*text);
    for (InHouseCrossPromotionProvider* provider : interstitialProviders) {
        // Handlers are set before the coroutine starts, so a notification raised during
        // initialisation is not missed.
        Subscribe(*provider);
        StartCoroutine(provider->Initialize());
    }
}

void InHouseCrossPromotionHelper::Subscribe(InHouseCrossPromotionProvider& provider) {
    // Providers live as long as this component, so their handlers may hold it.
    provider.OnInitIntertitialAds = [this] {
        if (OnIntertitialInitEvent) OnIntertitialInitEvent();
    };
    provider.OnInitRewardAds = [this] {
        if (OnRewardVideoInitEvent) OnRewardVideoInitEvent();
    };
    // End and close share one completion, so whichever arrives first answers the request.
    // Assignment replaces the old handler, so subscribing again does not double the calls.
    provider.OnInterstitialEnd = [this] { CompleteInterstitial(true); };
    provider.OnInterstitialClosed = [this] { CompleteInterstitial(true); };
    provider.OnRewardedVideoAdEnded = [this] { CompleteRewardVideo(true); };
    provider.OnRewardVideoClosed = [this] { CompleteRewardVideo(true); };
}

// Takes the callback out and clears the slot before calling it. A callback that starts the next
// show stores a new completion there, which clearing afterwards would erase. The explicit null is
// needed because a moved-from std::function has an unspecified value.
void InHouseCrossPromotionHelper::CompleteInterstitial(bool shown) {
    if (!OnIntertitialClosedEvent) return;
    auto done = std::move(OnIntertitialClosedEvent);
    OnIntertitialClosedEvent = nullptr;
    done(shown);
}

void InHouseCrossPromotionHelper::CompleteRewardVideo(bool watched) {
    if (!OnRewardVideoClosedEvent) return;
    auto done = std::move(OnRewardVideoClosedEvent);
    OnRewardVideoClosedEvent = nullptr;
    done(watched);
}

void InHouseCrossPromotionHelper::ShowIntertitialAds(std::function<void(bool)> onComplete) {
    // Stored before the request goes out. A completion still pending is replaced without being
    // called.
    OnIntertitialClosedEvent = std::move(onComplete);
    if (!interstitialProviders.empty()) interstitialProviders.front()->ShowInterstitial();
}

void InHouseCrossPromotionHelper::ShowRewardVideoAds(std::function<void(bool)> onComplete) {
    OnRewardVideoClosedEvent = std::move(onComplete);
    if (!interstitialProviders.empty()) interstitialProviders.front()->ShowRewardVideo();
}

void InHouseCrossPromotionHelper::ShowRewardBannerAds(std::function<void(bool)> onComplete) {
    OnBannerClosedEvent = std::move(onComplete);
    if (!interstitialProviders.empty()) interstitialProviders.front()->ShowBanner();
}

void InHouseCrossPromotionHelper::LogEvent(const std::string& eventData) {
    using C = InHouseEventCallback;
    // Exact match against the table. The error branches below set known themselves, because they
    // search for a substring: "fullads_error: 3" is not in the table but still counts as an error.
    bool known = std::find(C::All.begin(), C::All.end(), eventData) != C::All.end();
    if (eventData == C::videoads_init && OnRewardVideoInitEvent) OnRewardVideoInitEvent();
    if (eventData == C::videoads_end || eventData == C::videoads_close) CompleteRewardVideo(true);
    if (Contains(eventData, C::videoads_error)) {
        known = true;
        // Only a waiting request is told of the error; with none pending the text is neither
        // logged as an error nor reported as unknown.
        if (OnRewardVideoClosedEvent) {
            engine::Log::Error("ad request failed to load: " + Printable(eventData));
            CompleteRewardVideo(false);
        }
    }
    if (eventData == C::fullads_init && OnIntertitialInitEvent) OnIntertitialInitEvent();
    if (eventData == C::fullads_end || eventData == C::fullads_close) CompleteInterstitial(true);
    if (Contains(eventData, C::fullads_error)) {
        known = true;
        if (OnIntertitialClosedEvent) {
            engine::Log::Error("ad request failed to load: " + Printable(eventData));
            CompleteInterstitial(false);
        }
    }
    if (!known)
        Development::Log(std::string(kTag) + "unknown callback text: \"" + Printable(eventData) + "\"",
                         LogType::Warning);
}

const std::string& InHouseCrossPromotionHelper::GetSecretKey() const {
    // This build never runs on an iPhone.
    return androidSecretKey;
}

InHouseCrossPromotionProvider* InHouseCrossPromotionHelper::GetAdsProvider(const std::string& name) {
    // Uses find because operator[] would insert a null provider for an unknown name, which
    // OnApplicationPause would then dereference.
    auto it = adsProvidersMap.find(name);
    return it == adsProvidersMap.end() ? nullptr : it->second.get();
}

bool InHouseCrossPromotionHelper::IsAdsProviderInitialized(const std::string& adsProviderName) {
    InHouseCrossPromotionProvider* provider = GetAdsProvider(adsProviderName);
    // Interstitial readiness serves as the test; the Android provider answers it with its
    // initialized flag.
    return provider && provider->IsInterstitialReady();
}

void InHouseCrossPromotionHelper::OnApplicationPause(bool isPaused) {
    for (auto& [name, provider] : adsProvidersMap) provider->OnApplicationPaused(isPaused);
}

}  // namespace Korvalin::CrossPromotion
