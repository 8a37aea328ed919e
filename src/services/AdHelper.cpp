/*
 * Runs rewarded videos, interstitials and banners over a prioritised set of providers and reports
 * progress to analytics. Initialize builds the providers and wires their events to the handlers
 * here; once all of them have reported in, OnAdsProviderInitialized fills the two lists that
 * requests draw from. A request stores its callbacks in members, shows from the first provider and
 * starts a time-out. The provider's events then stop the time-out, move on to the next provider or
 * run the stored callbacks. Because callbacks, provider indexes and time-out handles are single
 * members, a new request of the same kind shares them with the previous one.
 */
#include "services/AdHelper.h"

#include "engine/core/AppEvents.h"
#include "engine/core/Log.h"
#include "services/AdMediationSdk.h"
#include "services/AdsIronSource.h"
#include "services/AnalyticService.h"
#include "services/Development.h"
#include "services/GameInitialManager.h"
#include "services/UserPropertiesTracker.h"

using Korvalin::Utils::ClickShowAdsType;

namespace Korvalin::Utils {

// The text goes out as the "ClickType" analytics value, so changing a spelling here changes the
// reported data.
std::string ClickShowAdsTypeText(ClickShowAdsType type) {
    switch (type) {
        case ClickShowAdsType::IntertitialAds: return "Intertitial";
        case ClickShowAdsType::RewardVideoAds: return "RewardAds";
        case ClickShowAdsType::NoRewardCallIntertitial: return "NoRewardCallIntertitial";
    }
    return "";
}

}  // namespace Korvalin::Utils

// Sent as the "reward" parameter of the video events; a value outside the enum gives an empty
// string.
std::string RewardTypeText(RewardType type) {
    switch (type) {
        case RewardType::Ruby: return "Ruby";
        case RewardType::Energy: return "Energy";
        case RewardType::Continue: return "Continue";
        case RewardType::MultiplyRewards: return "MultiplyRewards";
        case RewardType::Custom: return "Custom";
    }
    return "";
}

namespace {

void Log(const std::string& line) { Development::Log(line, LogType::Log); }

// Takes a pointer to one of the tracker's Add methods, so callers only name the counter and the
// null check stays here. With no tracker the count is dropped.
void Count(void (UserPropertiesTracker::*add)()) {
    if (UserPropertiesTracker* tracker = UserPropertiesTracker::Instance()) (tracker->*add)();
}

// Used when no factory is installed. The two switches come from the build settings if the manager
// and its data exist; otherwise the defaults of Settings stand.
std::unique_ptr<AdsProvider> DefaultProvider(const std::string& name) {
    if (name != AdsIronSource::NAME) return nullptr;
    AdsIronSource::Settings settings;
    if (GameInitialManager::IsInstanceValid()) {
        if (const auto& data = GameInitialManager::Instance()->InitSettingData()) {
            settings.is_banner_active = data->is_banner_active;
            settings.is_intertitial_reward_active = data->is_intertitial_reward_active;
        }
    }
    return std::make_unique<AdsIronSource>(AdMediationSdk::Current(), settings);
}

}  // namespace

AdHelper* AdHelper::Live() { return Instance(); }

void AdHelper::Awake() {
    // A second component leaves before it registers a listener, so its m_pauseListener stays 0 and
    // OnDestroy has nothing to remove.
    if (IsInstanceValid() && Instance() != this) {
        engine::Destroy(this);
        return;
    }
    Instance();
    m_pauseListener = engine::AppEvents::AddPauseListener([this](bool paused) { OnApplicationPaused(paused); });
}

void AdHelper::OnDestroy() {
    // The listener captures this, so it must not outlive the component; 0 means none is
    // registered.
    if (m_pauseListener) engine::AppEvents::RemovePauseListener(m_pauseListener);
    m_pauseListener = 0;
}

void AdHelper::OnApplicationPaused(bool isPaused) {
    for (auto& [name, provider] : adsProvidersMap) provider->OnApplicationPaused(isPaused);
}

// The observer is called first and gets the map even when it is empty; the analytics service gets
// nullopt in place of an empty map.
void AdHelper::Event(const std::string& name, const AnalyticParameters& parameters) {
    if (Kept().observer) Kept().observer(name, parameters);
    AnalyticService::Instance()->LogEvent(name, parameters.empty() ? std::nullopt : std::optional(parameters),
                                          ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
}

// Refills one shared member and returns a reference to it, so the result holds only until the next
// call.
const AnalyticParameters& AdHelper::ShowParams() {
    allParamsDics.clear();
    allParamsDics["reward"] = RewardTypeText(typeReward);
    allParamsDics["ClickType"] = Korvalin::Utils::ClickShowAdsTypeText(clickShowAdsType);
    return allParamsDics;
}

std::string AdHelper::CurrentRewardProviderName() const {
    // The index can equal the list size once OnRewardedVideoAdShowFailed has run through the
    // providers, so the range is checked before the lookup.
    if (iRewardVideoProvider >= 0 && iRewardVideoProvider < RewardVideoProviderCount())
        return rewardVideoProviders[iRewardVideoProvider]->Name();
    return "";
}

void AdHelper::StopRoutine(engine::RoutineHandle& handle) {
    if (handle.IsRunning()) StopCoroutine(handle);
}

// --- Initialisation --------------------------------------------------------------------

void AdHelper::Initialize(const std::string& keyIronsource, UserPropertiesTracker*) {
    // Counted ahead of the guard, so repeated calls show in the count although only the first goes
    // on to set up.
    ++initializeCount();
    if (initialized) return;
    initialized = true;
    if (!adsProvidersMap.empty()) return;
    // The conditional yields a temporary whose life the reference extends, so an installed factory
    // is copied here rather than referred to.
    const ProviderFactory& factory = Kept().factory ? Kept().factory : ProviderFactory(DefaultProvider);
    // Other names never reach the factory, and a null result is left out of the map. If the map
    // stays empty, no provider reports in, both lists stay empty and requests take their
    // no-provider path.
    for (const std::string& name : adsProviders)
        if (name == AdsIronSource::NAME)
            if (auto provider = factory(name)) adsProvidersMap.emplace(name, std::move(provider));
    nInitializedAdsProviders = 0;
    // The handlers live in this component, which owns the providers, so `this` outlives them.
    for (auto& [name, p] : adsProvidersMap) {
        // The map is already complete when this loop begins, so OnAdsProviderInitialized compares
        // its count with the final size even if the first provider reports straight away.
        p->OnInitialized = [this] { OnAdsProviderInitialized(); };
        p->OnInterstitialRequest = [this] { OnInterstitialRequest(); };
        p->OnInterstitialRequestFailed = [this] { OnInterstitialFailed(); };
        p->OnInterstitialRequestSuccess = [this] { OnInterstitialRequestSuccess(); };
        p->OnInterstitialShowSuccess = [this] { OnInterstitialShowSuccess(); };
        p->OnInterstitialShowFailed = [this] { OnInterstitialShowFailed(); };
        p->OnInterstitialClosed = [this] { OnInterstitialClosed(); };
        p->OnInterstitialRewareded = [] { Log("Ads - OnInterstitialRewareded"); };
        p->OnInterstitialClicked = [] { Log("Ads - OnInterstitialClicked"); };
        p->OnRewardVideoOpened = [this] { OnRewardVideoOpened(); };
        p->OnRewardVideoClosed = [this] { OnRewardVideoClosed(); };
        p->OnRewardedVideoAvailabilityChanged = [this] { OnRewardedVideoAvailabilityChanged(); };
        p->OnRewardedVideoAdStarted = [this] { OnRewardedVideoAdStarted(); };
        p->OnRewardedVideoAdEnded = [this] { OnRewardedVideoAdEnded(); };
        p->OnRewardedVideoAdRewarded = [this] { OnRewardVideoWatched(); };
        p->OnRewardedVideoAdShowFailed = [this] { OnRewardedVideoAdShowFailed(); };
        p->OnRewardedVideoAdClicked = [this] { OnRewardVideoClicked(); };
        p->OnBannerOpen = [] {};
        p->OnBannerWatched = [this] { OnBannerWatched(); };
        p->OnBannerAdLoaded = [this] { OnBannerAdLoaded(); };
        p->OnBannerAdClicked = [this] { OnBannerAdClicked(); };
        p->OnBannerAdLoadFailed = [this] { OnBannerAdLoadFailed(); };
        p->OnBannerAdLeftApplication = [] {};
        p->OnBannerAdScreenDismissed = [] {};
        p->OnBannerAdScreenPresented = [] {};
        // Started after the handlers are in place, so that an event raised during set-up finds its
        // handler.
        StartCoroutine(p->Initialize(keyIronsource, nullptr));
    }
    TimeOutRewardAdsCoroutine = {};
    TimeOutIntertitialCoroutine = {};
}

void AdHelper::OnAdsProviderInitialized() {
    ++nInitializedAdsProviders;
    // With two providers the first report gives 1 < 2 and returns; the second gives 2 and goes on
    // to build the lists.
    if (nInitializedAdsProviders < static_cast<int>(adsProvidersMap.size())) return;
    // Walks adsProviders rather than the map to keep the priority order, since std::map iterates
    // by key.
    for (const std::string& name : adsProviders) {
        auto it = adsProvidersMap.find(name);
        if (it == adsProvidersMap.end()) {
            Log("Ads - Ads provider " + name + " won't be used");
            continue;
        }
        // Readiness is sampled at this moment, and only a ready provider joins the list. The lists
        // hold plain pointers: adsProvidersMap owns the providers and must not drop one that is
        // listed.
        if (it->second->IsInterstitialReady()) interstitialProviders.push_back(it->second.get());
        if (it->second->IsRewardVideoReady()) rewardVideoProviders.push_back(it->second.get());
    }
}

// --- Rewarded video --------------------------------------------------------------------

void AdHelper::ShowRewardVideo(RewardType type, Action onWatched, Action onFailed) {
    if (Kept().video) {
        Kept().video(type, std::move(onWatched), std::move(onFailed));
        return;
    }
    if (AdHelper* live = Live()) live->RequestRewardVideo(type, std::move(onWatched), std::move(onFailed));
}

void AdHelper::RequestRewardVideo(RewardType type, Action onWatched, Action onFailed) {
    clickShowAdsType = ClickShowAdsType::RewardVideoAds;
    // Raised before the guard below, so a request that is dropped because a video is already
    // opening is still reported.
    Event("videoads_enter");
    // Returning before the moves below keeps the callbacks of the request under way; the dropped
    // request gets neither of its own.
    if (openingRewardVideo) return;
    onRewardVideoFailed = std::move(onFailed);
    onRewardVideoWatched = std::move(onWatched);
    typeReward = type;
    if (rewardVideoProviders.empty()) {
        Log("Ads - There is no rewarded video provider");
        // Said at once, so the caller's wait indicator does not stay for the whole session.
        if (onRewardVideoFailed) onRewardVideoFailed();
        return;
    }
    // Set before the show, because OnRewardedVideoAdShowFailed falls back to an interstitial only
    // while this flag is up.
    openingRewardVideo = true;
    ShowRewardVideoFromFirstProvider();
    // Gives this request's time-out its own number. If request 1 fails on its providers and
    // request 2 starts within three seconds, the first routine wakes with 1 against 2 and ends
    // without touching the second request.
    ++indexTimeout;
    TimeOutRewardAdsCoroutine = StartCoroutine(TimeOutRewardAds(indexTimeout));
}

// The list must not be empty, since front() is taken unchecked; both callers test it first.
void AdHelper::ShowRewardVideoFromFirstProvider() {
    Event("videoads_click", {{"reward", RewardTypeText(typeReward)}});
    Count(&UserPropertiesTracker::AddRewardVideoClickCount);
    Log("Ads - Opening rewarded video from " + rewardVideoProviders.front()->Name());
    // Reset before the show, as OnRewardedVideoAdShowFailed steps on from this index to find the
    // next provider.
    iRewardVideoProvider = 0;
    rewardVideoProviders.front()->ShowRewardVideo();
}

// Gives the video three seconds to open. The opened, ended, watched and closed handlers stop this
// routine; if it does wake with the flag still up, an interstitial is tried instead.
engine::Routine AdHelper::TimeOutRewardAds(int generation) {
    indexTimeout = generation;
    co_await engine::WaitForSeconds(3.f);
    if (indexTimeout != generation) co_return;
    const std::string opening = openingRewardVideo ? "True" : "False";
    Log("Ads - Loading rewarded video time out " + opening + " isOpen " + opening + " callback " +
        (onRewardVideoFailed ? "System.Action" : ""));
    Event("fullads_request_fail", {{"Error", std::string("Time out")}});
    if (openingRewardVideo) {
        if (onRewardVideoFailed) {
            Event("videoads_fail_load");
            // The reward callbacks are copied into the interstitial request, so closing the
            // interstitial pays the reward just as the video would have.
            RequestInterstitial(onRewardVideoWatched, onRewardVideoFailed, ClickShowAdsType::NoRewardCallIntertitial);
        }
        // Lowered even when there was no failure callback and so no fallback; otherwise
        // RequestRewardVideo would go on dropping new requests.
        openingRewardVideo = false;
    }
}

void AdHelper::OnRewardVideoOpened() {
    Log("Ads - OnRewardVideoOpened");
    // Needed for a show started by RetryRewardVideo, which does not set the flag itself; without
    // it OnRewardVideoWatched would return early.
    openingRewardVideo = true;
    // The ad is on screen, so the time-out must not put an interstitial over it.
    StopRoutine(TimeOutRewardAdsCoroutine);
    Event("videoads_show", ShowParams());
    Count(&UserPropertiesTracker::AddRewardVideoShowCount);
}

void AdHelper::OnRewardedVideoAdStarted() {
    Log("Ads - OnRewardedVideoAdStarted");
    Event("videoads_show", ShowParams());
    Count(&UserPropertiesTracker::AddRewardVideoShowCount);
}

void AdHelper::OnRewardedVideoAdEnded() {
    Log("Ads - OnRewardedVideoAdEnded");
    StopRoutine(TimeOutRewardAdsCoroutine);
    Event("videoads_end");
}

void AdHelper::OnRewardVideoWatched() {
    Log("Ads - on reward video watched " + CurrentRewardProviderName());
    StopRoutine(TimeOutRewardAdsCoroutine);
    // The flag is already down if OnRewardVideoClosed came first, and that handler has then run
    // the callback itself.
    if (!openingRewardVideo) return;
    openingRewardVideo = false;
    skipNextInterstitial = true;
    if (onRewardVideoWatched) {
        // Cleared before the call, so a close raised from inside it cannot pay again.
        Action watched = std::exchange(onRewardVideoWatched, nullptr);
        watched();
    }
    Event("videoads_finish", ShowParams());
    Count(&UserPropertiesTracker::AddRewardVideoFinishCount);
}

void AdHelper::OnRewardVideoClosed() {
    Log("Ads - OnRewardVideoClosed");
    StopRoutine(TimeOutRewardAdsCoroutine);
    // The callback is still held only if OnRewardVideoWatched has not taken it, so whichever of
    // the two events arrives first pays and the other finds it empty.
    if (onRewardVideoWatched) {
        Action watched = std::exchange(onRewardVideoWatched, nullptr);
        watched();
    }
    openingRewardVideo = false;
}

// Steps through the providers in priority order. With two, a failure at index 0 moves to 1 and
// shows the second; its failure moves to 2, which equals the count, and the interstitial fallback
// begins.
void AdHelper::OnRewardedVideoAdShowFailed() {
    Log("Ads - Cannot open rewarded video from " + CurrentRewardProviderName());
    ++iRewardVideoProvider;
    if (iRewardVideoProvider < RewardVideoProviderCount()) {
        Log("Ads - Try to open rewarded video from " + CurrentRewardProviderName());
        rewardVideoProviders[iRewardVideoProvider]->ShowRewardVideo();
        return;
    }
    if (openingRewardVideo) {
        Event("videoads_fail_load");
        CheckInterstitialInsteadOfVideo();
        // Lowered after the fallback is set going. RetryRewardVideo looks at the flag ten seconds
        // later and would do nothing if it were still up.
        openingRewardVideo = false;
    }
}

void AdHelper::CheckInterstitialInsteadOfVideo() {
    // Copied: showing an interstitial may change the list's users, never the list.
    const std::vector<AdsProvider*> providers = interstitialProviders;
    for (AdsProvider* provider : providers) {
        if (provider->IsInterstitialReady())
            RequestInterstitial(onRewardVideoWatched, onRewardVideoFailed, ClickShowAdsType::NoRewardCallIntertitial);
        else
            StartCoroutine(RetryRewardVideo());
    }
}

engine::Routine AdHelper::RetryRewardVideo() {
    co_await engine::WaitForSeconds(10.f);
    Log("Ads - Loading rewarded video time out 20 ");
    // Skipped if another video request has begun during the wait. The list is checked because the
    // method called takes its front unchecked.
    if (!openingRewardVideo && !rewardVideoProviders.empty()) ShowRewardVideoFromFirstProvider();
}

void AdHelper::OnRewardVideoClicked() {
    Log("Ads - OnRewardVideoClicked");
    Event("videoads_click", {{"reward", RewardTypeText(typeReward)}});
    Count(&UserPropertiesTracker::AddRewardVideoClickCount);
}

void AdHelper::OnRewardedVideoAvailabilityChanged() { Log("Ads - OnRewardedVideoAvailabilityChanged"); }

// Asks the listed providers afresh on each call, so the answer can change while the list stays the
// same.
bool AdHelper::RewardVideoAvailable() const {
    for (AdsProvider* provider : rewardVideoProviders)
        if (provider->IsRewardVideoAvailable()) return true;
    return false;
}

// --- Interstitial ----------------------------------------------------------------------

void AdHelper::ShowInterstitial(Action successCallback, Action failCallback, ClickShowAdsType type) {
    if (Kept().interstitial) {
        Kept().interstitial(type, std::move(successCallback), std::move(failCallback));
        return;
    }
    if (AdHelper* live = Live()) live->RequestInterstitial(std::move(successCallback), std::move(failCallback), type);
}

void AdHelper::RequestInterstitial(Action successCallback, Action failCallback, ClickShowAdsType type) {
    Log("Ads - Trigger interstitial");
    Event("fullads_enter");
    clickShowAdsType = type;
    onIntertitialFailed = std::move(failCallback);
    onIntertitialWatched = std::move(successCallback);
    indexIntertitialAdsRetry = 0;
    // Armed before the list is checked, which is why the no-provider path has to stop it again
    // before reporting failure.
    TimeOutIntertitialCoroutine = StartCoroutine(TimeOutIntertitial());
    if (interstitialProviders.empty()) {
        Log("Ads - There is no interstitial provider");
        StopRoutine(TimeOutIntertitialCoroutine);
        if (onIntertitialFailed) onIntertitialFailed();
        return;
    }
    Event("fullads_click");
    Count(&UserPropertiesTracker::AddInterstitialClickCount);
    Event("fullads_request");
    // Reset before the show, as OnInterstitialFailed advances from this index.
    iInterstitalProvider = 0;
    interstitialProviders.front()->ShowInterstitial();
    Event("fullads_user_all_show");
}

// Retries from the first provider every three seconds until a show, close or show-failed event
// stops it.
engine::Routine AdHelper::TimeOutIntertitial() {
    co_await engine::WaitForSeconds(3.f);
    ++indexIntertitialAdsRetry;
    if (interstitialProviders.empty()) co_return;
    iInterstitalProvider = 0;
    interstitialProviders.front()->ShowInterstitial();
    // With a limit of 3, the wakes at about 3, 6 and 9 seconds count 1, 2 and 3, show again and
    // re-arm. The wake at 12 seconds counts 4, shows once more and then reports failure.
    if (indexIntertitialAdsRetry <= NumberRetryIntertitial) {
        TimeOutIntertitialCoroutine = StartCoroutine(TimeOutIntertitial());
        co_return;
    }
    Event("fullads_fail_load");
    indexIntertitialAdsRetry = 0;
    StopRoutine(TimeOutIntertitialCoroutine);
    if (onIntertitialFailed) onIntertitialFailed();
}

void AdHelper::OnInterstitialShowSuccess() {
    Log("Ads - OnInterstitialShowSuccess");
    // Without this the retry routine would ask for another interstitial while one is showing.
    StopRoutine(TimeOutIntertitialCoroutine);
    Event("fullads_show", {{"ClickType", Korvalin::Utils::ClickShowAdsTypeText(clickShowAdsType)}});
    Count(&UserPropertiesTracker::AddInterstitialShowCount);
}

void AdHelper::OnInterstitialClosed() {
    Log("Ads - OnInterstitialClosed");
    StopRoutine(TimeOutIntertitialCoroutine);
    // The index is past the end once OnInterstitialFailed has run out of providers; the finish is
    // then not reported, but the success callback below still runs.
    if (iInterstitalProvider >= 0 && iInterstitalProvider < static_cast<int>(interstitialProviders.size())) {
        Event("fullads_finish", {{"ClickType", Korvalin::Utils::ClickShowAdsTypeText(clickShowAdsType)}});
        Count(&UserPropertiesTracker::AddInterstitialFinishCount);
    }
    // For an interstitial standing in for a video, this is the caller's reward callback.
    if (onIntertitialWatched) onIntertitialWatched();
}

void AdHelper::OnInterstitialFailed() {
    Log("Ads - Cannot open interstitial from ");
    // Video time-outs are numbered from 1, so 0 matches none that is still waiting.
    indexTimeout = 0;
    ++iInterstitalProvider;
    StopRoutine(TimeOutRewardAdsCoroutine);
    // Nothing more is tried from here after the last provider. The interstitial time-out is left
    // running, and its next wake starts again from index 0.
    if (iInterstitalProvider >= static_cast<int>(interstitialProviders.size())) return;
    AdsProvider* next = interstitialProviders[iInterstitalProvider];
    Log("Ads - Try to open interstitial from " + next->Name());
    next->ShowInterstitial();
    if (onIntertitialFailed) {
        onIntertitialFailed();
        Event("fullads_fail_load");
    }
}

void AdHelper::OnInterstitialShowFailed() {
    Log("Ads - OnInterstitialShowFailed");
    StopRoutine(TimeOutIntertitialCoroutine);
    Event("fullads_fail_load");
}

void AdHelper::OnInterstitialRequestSuccess() {
    Log("Ads - OnInterstitialRequestSuccess");
    Event("fullads_request_finish");
}

void AdHelper::OnInterstitialRequest() {
    Log("Ads - OnInterstitialRequest");
    Event("fullads_request_fail", {{"Error", std::string("Request fail")}});
}

// Shows directly from the first provider, with no callbacks stored, no events raised here and no
// time-out started.
void AdHelper::TestInterstitial() {
    if (interstitialProviders.empty()) {
        Log("Ads - There is no interstitial provider");
        return;
    }
    interstitialProviders.front()->ShowInterstitial();
}

// --- Banner ----------------------------------------------------------------------------

void AdHelper::ShowBannerAds(RewardType, AdsBannerPosition position, Action onWatched, Action onFailed) {
    onBannerWatched = std::move(onWatched);
    onBannerFailed = std::move(onFailed);
    // Banners are asked of the first rewarded-video provider, so none can show until
    // OnAdsProviderInitialized has filled that list.
    if (rewardVideoProviders.empty()) return;
    iRewardVideoProvider = 0;
    rewardVideoProviders.front()->ShowbannerAds(AdsBannerSize(350, 100), position);
}

void AdHelper::ShowBannerAdsPlacement(RewardType, AdsBannerPosition position, const std::string& placement,
                                      Action onWatched, Action onFailed) {
    onBannerWatched = std::move(onWatched);
    onBannerFailed = std::move(onFailed);
    // Same source as ShowBannerAds; only the named placement differs.
    if (rewardVideoProviders.empty()) return;
    iRewardVideoProvider = 0;
    rewardVideoProviders.front()->ShowBannerAdsPlacement(AdsBannerSize(350, 100), position, placement);
}

void AdHelper::HideBannerAds() {
    // Goes to the same provider the show methods use, and does nothing while the list is empty.
    if (!rewardVideoProviders.empty()) rewardVideoProviders.front()->HideBannerAds();
}

void AdHelper::OnBannerWatched() {
    if (onBannerWatched) onBannerWatched();
}

void AdHelper::OnBannerAdLoaded() {
    Event("bannerads_show");
    Count(&UserPropertiesTracker::AddBannerAdsShowCount);
}

void AdHelper::OnBannerAdClicked() {
    Log("Ads - OnBannerAdClicked");
    Event("bannerads_click");
    Count(&UserPropertiesTracker::AddBannerAdsClickCount);
}

void AdHelper::OnBannerAdLoadFailed() {
    if (onBannerFailed) onBannerFailed();
}

// The pointer is borrowed from adsProvidersMap, so callers must not delete it; an unknown name
// gives null.
AdsProvider* AdHelper::GetAdsProvider(const std::string& name) const {
    auto it = adsProvidersMap.find(name);
    return it == adsProvidersMap.end() ? nullptr : it->second.get();
}

bool AdHelper::IsAdsProviderInitialized(const std::string& adsProviderName) const {
    AdsProvider* provider = GetAdsProvider(adsProviderName);
    // Answers from interstitial readiness at the time of the call, not from the count of providers
    // that have reported in.
    return provider && provider->IsInterstitialReady();
}
