/*
 * Connects the game's ad calls to the mediation SDK and turns the SDK's callbacks into the
 * provider's own events. Initialize sets up the ad units and then asks for a first interstitial.
 * Interstitials are steered by two flags, one for a load in flight and one for a show that waits
 * on it, which ShowInterstitial, RequestInterstial and the SDK callbacks all share. Exceptions
 * from the SDK's load, show and set-up calls are mostly caught here and, for shows, turned into
 * failure events.
 */
#include "services/AdsIronSource.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "services/Development.h"
#include "services/UserPropertiesTracker.h"

namespace {

void Log(const std::string& line) { Development::Log(line, LogType::Log); }

// The head brings its own wording and spacing up to the number: code 7 with the text "no fill"
// gives "7, description : no fill" after it.
std::string ErrorText(const char* head, const AdMediationSdk::AdError& e) {
    return std::string(head) + std::to_string(e.code) + ", description : " + e.description;
}

}  // namespace

// A coroutine: the key is taken by value so that it lives in the coroutine's own frame, and the
// tracker is used only before the first wait. The provider must still exist when the waits end,
// since the code after them uses its members.
engine::Routine AdsIronSource::Initialize(std::string keyIronsource, UserPropertiesTracker* userPropertiesTracker) {
    // Must come first, since each of the ad unit set-ups below passes this key to the SDK.
    APP_KEY = std::move(keyIronsource);
    // The key is a credential of the ad account: it stays out of the log.
    Development::Log("Ads - Initializing IronSource:", LogType::Warning);
    initialized = false;
    // The first step that throws skips the rest, so the initialized flag stays false and the
    // tracker gets no id.
    try {
        m_sdk.SetClientSideCallbacks(true);
        const std::string id = m_sdk.AdvertiserId();
        Log("Ads - IronSource Advertiser Id : " + id);
        Log("Ads - IronSource validateIntegration");
        m_sdk.ValidateIntegration();
        Log(m_sdk.EngineVersion());
        Log("Ads - IronSource Init");
        m_sdk.SetUserId(id);
        InitInterstitialAds();
        if (m_settings.is_banner_active) InitBannerAds();
        // With this setting on, the rewarded set-up is put off until after the first interstitial
        // request, further down.
        if (m_settings.is_intertitial_reward_active)
            engine::Log::Info("Ads init notthing");
        else
            InitRewardVideoAds();
        OnEnabled();
        initialized = true;
        if (userPropertiesTracker) userPropertiesTracker->SetUID(id);
    } catch (const std::exception&) {
        // A set-up that fails leaves the provider off for the session.
    }
    // Raised after a failed set-up too; a listener has to look at the initialized flag to tell the
    // two apart.
    Raise(OnInitialized);

    co_await engine::WaitForSeconds(1.f);
    try {
        // Only preloads: with false, the ad is kept ready and not shown when it arrives.
        RequestInterstial(false);
    } catch (const std::exception&) {
    }
    if (m_settings.is_intertitial_reward_active) {
        co_await engine::WaitForSeconds(1.f);
        try {
            InitRewardVideoAds();
        } catch (const std::exception&) {
        }
    }
}

void AdsIronSource::InitInterstitialAds() {
    // The flag is set before the SDK is called, so a set-up that throws halfway is not tried
    // again. The rewarded and banner set-ups work the same way.
    if (isInitInterstitialAds) return;
    isInitInterstitialAds = true;
    m_sdk.Init(APP_KEY, {AdMediationSdk::AdUnit::Interstitial});
    AdMediationSdk::InterstitialEvents e;
    e.onReady = [this] {
        Log("Ads - IronSource interstitial ready");
        // Cleared before the show, so the load no longer counts as in flight when the ad starts.
        // The success event follows for a preload as well as for a load that leads to a show.
        requestingInterstitial = false;
        if (showingInterstitial) ShowReadyInterstitial();
        Raise(OnInterstitialRequestSuccess);
    };
    e.onLoadFailed = [this](const AdMediationSdk::AdError& err) {
        Log(ErrorText("Ads - IronSource interstitial not loaded, code: ", err));
        ++nInterstitialAttempts;
        // Retries at once, up to the limit. RequestInterstial sets the count to zero and each
        // failure adds one, so a limit of n allows n loads in total. On giving up both flags are
        // cleared, or ShowInterstitial would keep returning early.
        if (nInterstitialAttempts >= MAX_INTERSTITIAL_ATTEMPTS) {
            showingInterstitial = false;
            requestingInterstitial = false;
        } else {
            try {
                m_sdk.LoadInterstitial();
            } catch (const std::exception&) {
                showingInterstitial = requestingInterstitial = false;
            }
        }
        // Raised for each failed attempt, including those that are being retried.
        Raise(OnInterstitialRequestFailed);
    };
    e.onShowFailed = [this](const AdMediationSdk::AdError& err) {
        Log(ErrorText("Ads - IronSource interstitial not shown, code :  ", err));
        if (OnInterstitialShowFailed) Raise(OnInterstitialRequestFailed);
        RequestInterstial(false);
    };
    e.onShowSucceeded = [this] {
        Log("Ads - IronSource interstitial shown");
        Raise(OnInterstitialShowSuccess);
    };
    e.onClicked = [this] {
        Log("Ads - IronSource interstitial clicked");
        Raise(OnInterstitialClicked);
    };
    e.onClosed = [this] {
        Log("Ads - IronSource interstitial closed");
        Raise(OnInterstitialClosed);
        // Loads the next interstitial as soon as one closes, so that a later show can find it
        // ready.
        RequestInterstial(false);
    };
    e.onRewarded = [this] {
        Log("Ads - IronSource interstitial rewarded");
        Raise(OnInterstitialRewareded);
    };
    e.onOpened = [] { Log("Ads - IronSource interstitial opened"); };
    m_sdk.SetInterstitialEvents(std::move(e));
}

void AdsIronSource::InitRewardVideoAds() {
    if (isInitRewardVideoAds) return;
    isInitRewardVideoAds = true;
    m_sdk.Init(APP_KEY, {AdMediationSdk::AdUnit::RewardedVideo});
    AdMediationSdk::RewardedVideoEvents e;
    e.onOpened = [this] {
        Log("Ads - IronSource rewarded video opened");
        Raise(OnRewardVideoOpened);
    };
    e.onClosed = [this] {
        Log("Ads - IronSource rewarded video closed");
        Raise(OnRewardVideoClosed);
    };
    e.onAvailabilityChanged = [this](bool available) {
        Log(std::string("Ads - IronSource rewarded video ready = ") + (available ? "True" : "False"));
        // Raised for a gain and for a loss of availability alike; the event does not carry the
        // value.
        Raise(OnRewardedVideoAvailabilityChanged);
    };
    e.onStarted = [this] {
        Log("Ads - IronSource rewarded video started");
        Raise(OnRewardedVideoAdStarted);
    };
    e.onEnded = [this] {
        Log("Ads - IronSource rewarded video ended");
        Raise(OnRewardedVideoAdEnded);
    };
    e.onRewarded = [this](const AdMediationSdk::Placement& p) {
        Log("Ads - IronSource rewarded video rewarded: amount = " + std::to_string(p.rewardAmount) +
            " name = " + p.rewardName);
        // The amount and the name of the reward go to the log only; listeners learn just that a
        // reward was earned.
        Raise(OnRewardedVideoAdRewarded);
    };
    e.onShowFailed = [this](const AdMediationSdk::AdError& err) {
        Log(ErrorText("Ads - IronSource rewarded video failed, code :  ", err));
        Raise(OnRewardedVideoAdShowFailed);
    };
    e.onClicked = [this](const AdMediationSdk::Placement&) {
        Log("Ads - IronSource rewarded video clicked");
        Raise(OnRewardedVideoAdClicked);
    };
    m_sdk.SetRewardedVideoEvents(std::move(e));
}

void AdsIronSource::InitBannerAds() {
    if (isIniBannerAds || !m_settings.is_banner_active) return;
    isIniBannerAds = true;
    m_sdk.Init(APP_KEY, {AdMediationSdk::AdUnit::Banner});
    AdMediationSdk::BannerEvents e;
    e.onLoaded = [this] {
        Log("Ads - IronSource banner loaded");
        Raise(OnBannerAdLoaded);
    };
    e.onLoadFailed = [this](const AdMediationSdk::AdError&) {
        Log("Ads - IronSource banner loaded fail");
        Raise(OnBannerAdLoadFailed);
    };
    e.onClicked = [this] {
        Log("Ads - IronSource banner click");
        Raise(OnBannerAdClicked);
    };
    e.onLeftApplication = [this] {
        Log("Ads - IronSource banner left");
        Raise(OnBannerAdLeftApplication);
    };
    e.onScreenDismissed = [this] {
        Log("Ads - IronSource banner dissmiss");
        Raise(OnBannerAdScreenDismissed);
    };
    e.onScreenPresented = [this] {
        Log("Ads - IronSource banner present");
        Raise(OnBannerAdScreenPresented);
    };
    m_sdk.SetBannerEvents(std::move(e));
}

void AdsIronSource::OnApplicationPaused(bool isPaused) {
    try {
        m_sdk.OnApplicationPause(isPaused);
    } catch (const std::exception&) {
    }
}

// Starts a fresh round of loading, with the attempt count back at zero. The flags are set before
// the SDK call so that a callback arriving during it finds them in place.
void AdsIronSource::RequestInterstial(bool thenShow) {
    nInterstitialAttempts = 0;
    showingInterstitial = thenShow;
    requestingInterstitial = true;
    m_sdk.LoadInterstitial();
}

void AdsIronSource::ShowInterstitial() {
    // While a load is in flight the call is dropped without an event; it does not turn a running
    // preload into a show.
    if (showingInterstitial || requestingInterstitial) return;
    try {
        if (m_sdk.IsInterstitialReady()) {
            showingInterstitial = false;
            ShowReadyInterstitial();
        } else {
            RequestInterstial(true);
        }
    } catch (const std::exception&) {
        // A load that never started would otherwise leave every later show waiting on it.
        showingInterstitial = requestingInterstitial = false;
        Raise(OnInterstitialRequestFailed);
    }
}

void AdsIronSource::ShowReadyInterstitial() {
    // Cleared before the SDK call, so a show that throws leaves no pending request behind.
    showingInterstitial = false;
    try {
        m_sdk.ShowInterstitial();
    } catch (const std::exception&) {
        Raise(OnInterstitialRequestFailed);
        return;
    }
    Raise(OnInterstitialClicked);
}

// Ends either in the SDK's show or in the failure event; an exception and a missing video take the
// same way out. No load is requested here.
void AdsIronSource::ShowRewardVideo() {
    try {
        if (m_sdk.IsRewardedVideoAvailable()) {
            m_sdk.ShowRewardedVideo();
            return;
        }
    } catch (const std::exception&) {
    }
    Raise(OnRewardedVideoAdShowFailed);
}

void AdsIronSource::LoadBanner(const AdsBannerSize& size, AdsBannerPosition position, const std::string& placement) {
    Log("[AdsIronSource] show banner");
    try {
        // The SDK takes the position as a yes or no for the top; any value other than TOP means
        // the bottom.
        m_sdk.LoadBanner(size.width, size.height, position == AdsBannerPosition::TOP, placement);
    } catch (const std::exception&) {
        Raise(OnBannerAdLoadFailed);
    }
}

void AdsIronSource::ShowbannerAds(AdsBannerSize size, AdsBannerPosition position) { LoadBanner(size, position, ""); }

void AdsIronSource::ShowBannerAdsPlacement(AdsBannerSize size, AdsBannerPosition position, std::string placementName) {
    LoadBanner(size, position, placementName);
}

bool AdsIronSource::IsBannerReady() { throw std::logic_error("AdsIronSource::IsBannerReady is not implemented"); }
