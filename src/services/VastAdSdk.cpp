/*
 * Serves interstitials, rewarded videos and banners from VAST servers behind the mediation
 * interface. Every kind has a Unit with its own loader; StartLoad fills a request, Loaded stores
 * the answer in unit.ready, and Present hands the ad to the presenter or the banner view, sending
 * beacons as the show goes on. Init must name the rewarded or banner unit before that kind will
 * load or show. Rewarded videos reload by themselves after a show or a failed load, while
 * interstitials and banners wait for a load call. m_alive lets late callbacks notice that the
 * object is gone.
 */
#include "services/VastAdSdk.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/storage/AppPaths.h"
#include "engine/tween/Tweens.h"
#include "services/AdsBanner.h"
#include "services/DoOnMainThread.h"
#include "services/InitialSettingData.h"
#include "services/VastBeacons.h"
#include "services/VastClient.h"

namespace {

const AdMediationSdk::AdError kNoFill{509, "No Fill"};
constexpr int kCannotPlay = 405;
constexpr int kLoadTimeout = 402;

}  // namespace

VastAdSdk::VastAdSdk(Config config) : VastAdSdk(std::move(config), Presenter{}) {}

VastAdSdk::VastAdSdk(Config config, Presenter presenter)
    : m_config(std::move(config)), m_presenter(std::move(presenter)) {}

// The flag is cleared before the host goes: weak pointers to m_alive still lock while this body
// runs, so the value, not just an expired pointer, has to tell callbacks to stop.
VastAdSdk::~VastAdSdk() {
    *m_alive = false;
    if (engine::GameObject* host = m_host.Get()) engine::Destroy(host);
}

VastAdSdk::Config VastAdSdk::FromSettings(const Korvalin::Utils::InitialSettingData* settings) {
    Config c;
    if (settings) {
        c.vastUrl = settings->ads_vast_url;
        c.bannerUrl = settings->ads_banner_url;
    }
    return c;
}

std::string VastAdSdk::AdvertiserId() { return "00000000-0000-0000-0000-000000000000"; }

// Queues f for the main thread and drops it if the SDK is destroyed first, so callers can capture
// a raw this.
template <class F>
void VastAdSdk::Later(F f) {
    // Events never come from inside the call that caused them.
    Korvalin::Utils::DoOnMainThread::QueueOnMainThread([alive = std::weak_ptr<bool>(m_alive), f = std::move(f)] {
        if (auto a = alive.lock(); a && *a) f();
    });
}

VastAdSdk::Unit& VastAdSdk::UnitOf(Kind kind) {
    switch (kind) {
        case Kind::Interstitial: return m_interstitial;
        case Kind::Rewarded: return m_rewarded;
        case Kind::Banner: return m_banner;
    }
    return m_interstitial;
}

// Builds the scene objects on first use, and again if the stored host has been destroyed. The
// beacons component comes before the loaders, which keep a reference to it. Each kind gets its own
// loader because a loader refuses a second request while busy: a slow banner then doesn't hold up
// a video.
engine::GameObject* VastAdSdk::Host() {
    if (engine::GameObject* host = m_host.Get()) return host;
    engine::GameObject* host = engine::SceneManager::CreateGameObject("VastAdSdk");
    engine::SceneManager::DontDestroyOnLoad(host);
    host->AddComponent<VastBeacons>();
    m_bannerView = host->AddComponent<AdsBanner>();
    m_host = host;
    for (Kind kind : {Kind::Interstitial, Kind::Rewarded, Kind::Banner}) {
        engine::GameObject* child = engine::SceneManager::CreateGameObject("VastAdLoader", host->transform());
        child->AddComponent<VastClient>();
        auto* loader = child->AddComponent<VastAdLoader>();
        loader->beacons = host->GetComponent<VastBeacons>();
        UnitOf(kind).loader = loader;
    }
    return host;
}

VastBeacons* VastAdSdk::Beacons() {
    engine::GameObject* host = Host();
    return host ? host->GetComponent<VastBeacons>() : nullptr;
}

void VastAdSdk::Init(const std::string&, const std::vector<AdUnit>& units) {
    Host();
    for (AdUnit unit : units) {
        if (unit == AdUnit::Interstitial) m_interstitial.initialized = true;
        if (unit == AdUnit::Banner) m_banner.initialized = true;
        // Only the first Init that names the rewarded unit starts a load; a repeated one changes
        // nothing.
        if (unit == AdUnit::RewardedVideo && !m_rewarded.initialized) {
            m_rewarded.initialized = true;
            engine::Log::Info(m_config.vastUrl.empty() ? "Ads - no ad server set: the house ad serves"
                                                       : "Ads - ad server " + m_config.vastUrl);
            StartLoad(Kind::Rewarded);
        }
    }
}

void VastAdSdk::StartLoad(Kind kind) {
    Unit& unit = UnitOf(kind);
    Host();
    VastAdLoader* loader = unit.loader.Get();
    // A load already running answers for this call as well: pendingLoads or showWhenLoaded tells
    // Loaded what is waiting.
    if (!loader || loader->busy()) return;
    VastAdLoader::Request r;
    r.vastUrl = kind == Kind::Banner ? m_config.bannerUrl : m_config.vastUrl;
    r.houseAd = kind == Kind::Banner ? std::string() : m_config.houseAd;
    r.imagesOnly = kind == Kind::Banner;
    r.rewarded = kind == Kind::Rewarded;
    r.cacheDir = m_config.cacheDir.empty() ? engine::AppPaths::DataDir() / "cache" / "ads" : m_config.cacheDir;
    r.maxMediaBytes = m_config.maxMediaBytes;
    r.maxCacheBytes = m_config.maxCacheBytes;
    r.vastTimeoutSec = m_config.vastTimeoutSec;
    r.mediaTimeoutSec = m_config.mediaTimeoutSec;
    r.canPlay = m_presenter.canPlay;
    // Banners have no house ad, so without an address there is nothing to load. The loader is
    // bypassed and the failure is reported through Later rather than from inside LoadBanner.
    if (kind == Kind::Banner && r.vastUrl.empty()) {
        Later([this] { Loaded(Kind::Banner, std::nullopt, "no banner server set"); });
        return;
    }
    loader->Load(std::move(r), [this, kind, alive = std::weak_ptr<bool>(m_alive)](std::optional<LoadedAd> ad,
                                                                                  const std::string& why) {
        if (auto a = alive.lock(); a && *a) Loaded(kind, std::move(ad), why);
    });
}

void VastAdSdk::Loaded(Kind kind, std::optional<LoadedAd> ad, const std::string& why) {
    Unit& unit = UnitOf(kind);
    if (!ad) engine::Log::Info("Ads - nothing to show: " + why);
    unit.ready = std::move(ad);
    switch (kind) {
        case Kind::Interstitial:
            // Calls made while one load runs share its answer: two LoadInterstitial calls and one
            // result raise the event twice.
            for (; unit.pendingLoads > 0; --unit.pendingLoads) {
                if (unit.ready && m_interstitialEvents.onReady)
                    m_interstitialEvents.onReady();
                else if (!unit.ready && m_interstitialEvents.onLoadFailed)
                    m_interstitialEvents.onLoadFailed(kNoFill);
            }
            break;
        case Kind::Rewarded:
            if (m_rewardedEvents.onAvailabilityChanged) m_rewardedEvents.onAvailabilityChanged(unit.ready.has_value());
            if (unit.showWhenLoaded) {
                unit.showWhenLoaded = false;
                // With showWaitSec at 10 and a show asked at 100, a video that arrives at 108
                // plays; at 111 the show fails but the video stays ready for the next one.
                if (engine::Time::realtimeSinceStartup() - unit.showAskedAt <= m_config.showWaitSec) {
                    Present(Kind::Rewarded);
                } else if (m_rewardedEvents.onShowFailed) {
                    m_rewardedEvents.onShowFailed({kLoadTimeout, "the video came too late"});
                }
            }
            // This also holds when Present has just taken the video; the delayed call checks
            // again, so it does nothing while that video is still showing.
            if (!unit.ready) ScheduleReload(kind);
            break;
        case Kind::Banner: Present(Kind::Banner); break;
    }
}

void VastAdSdk::ScheduleReload(Kind kind) {
    engine::GameObject* host = Host();
    engine::Tweens::DelayedCall(
        m_config.reloadAfterFailSec,
        [this, kind, alive = std::weak_ptr<bool>(m_alive)] {
            if (auto a = alive.lock(); !a || !*a) return;
            Unit& unit = UnitOf(kind);
            // The state may have changed during the delay: a video on the screen starts the next
            // load itself when it closes.
            if (!unit.ready && !unit.showing) StartLoad(kind);
        },
        true)
        .SetTarget(host);
}

void VastAdSdk::LoadInterstitial() {
    Unit& unit = m_interstitial;
    ++unit.pendingLoads;
    if (unit.ready) {
        // The stored ad goes through Loaded again, so the ready event comes by the same path as
        // after a real load. If two such calls are queued, the first answers both and the second
        // finds pendingLoads at 0.
        Later([this] { Loaded(Kind::Interstitial, std::move(m_interstitial.ready), ""); });
        return;
    }
    StartLoad(Kind::Interstitial);
}

bool VastAdSdk::IsInterstitialReady() { return m_interstitial.ready && !m_interstitial.showing; }

void VastAdSdk::ShowInterstitial() {
    if (!IsInterstitialReady()) {
        Later([this] {
            if (m_interstitialEvents.onShowFailed) m_interstitialEvents.onShowFailed(kNoFill);
        });
        return;
    }
    Present(Kind::Interstitial);
}

bool VastAdSdk::IsRewardedVideoAvailable() {
    // A video still loading counts: the show waits for it, under mediation's own time-out.
    VastAdLoader* loader = m_rewarded.loader.Get();
    return m_rewarded.initialized && !m_rewarded.showing && (m_rewarded.ready || (loader && loader->busy()));
}

void VastAdSdk::ShowRewardedVideo() {
    if (!IsRewardedVideoAvailable()) {
        Later([this] {
            if (m_rewardedEvents.onShowFailed) m_rewardedEvents.onShowFailed(kNoFill);
        });
        return;
    }
    // Available but not ready means the loader is busy; Loaded shows the video when it arrives.
    // Asking again meanwhile only renews showAskedAt.
    if (!m_rewarded.ready) {
        m_rewarded.showWhenLoaded = true;
        m_rewarded.showAskedAt = engine::Time::realtimeSinceStartup();
        return;
    }
    Present(Kind::Rewarded);
}

void VastAdSdk::Present(Kind kind) {
    Unit& unit = UnitOf(kind);
    if (kind == Kind::Banner) {
        AdsBanner* view = m_bannerView.Get();
        // Unlike a full-screen ad, the banner stays in unit.ready while shown, because its click
        // handler reads the beacons and the link from there. Testing unit.ready first guards the
        // dereference in Show's arguments.
        if (!unit.ready || !view ||
            !view->Show(unit.ready->creative.file, m_bannerTop, m_bannerWidth, m_bannerHeight, [this] {
                if (!m_banner.ready) return;
                if (VastBeacons* b = Beacons()) b->Click(m_banner.ready->ad, m_banner.ready->fromPrivateServer);
                const std::string& link = m_banner.ready->creative.clickUrl;
                engine::Log::Info("Ads - banner click-through " + link);
                if (!link.empty() && m_presenter.openLink) m_presenter.openLink(link);
                if (m_bannerEvents.onClicked) m_bannerEvents.onClicked();
            })) {
            unit.ready.reset();
            if (m_bannerEvents.onLoadFailed) m_bannerEvents.onLoadFailed(kNoFill);
            return;
        }
        if (VastBeacons* b = Beacons()) b->Impression(unit.ready->ad, unit.ready->fromPrivateServer);
        engine::Log::Info("Ads - banner from " + unit.ready->creative.source);
        if (m_bannerEvents.onLoaded) m_bannerEvents.onLoaded();
        return;
    }
    if (!unit.ready) {
        if (kind == Kind::Rewarded && m_rewardedEvents.onShowFailed) m_rewardedEvents.onShowFailed(kNoFill);
        return;
    }
    // The event lambdas share the ad, which keeps it alive after the unit has let go of it. The
    // reset is still needed: a moved-from optional keeps its has_value state.
    auto ad = std::make_shared<LoadedAd>(std::move(*unit.ready));
    unit.ready.reset();
    // Set before show is called, so a close raised inside that call isn't overwritten afterwards.
    unit.showing = true;
    engine::Log::Info(std::string("Ads - showing ") +
                      (kind == Kind::Rewarded ? "a rewarded video" : "an interstitial") + " from " +
                      ad->creative.source);
    if (!m_presenter.show || !m_presenter.show(ad->creative, EventsFor(kind, ad))) {
        // The ad was already taken from unit.ready and is dropped here; a rewarded one is loaded
        // anew, an interstitial needs another load call.
        unit.showing = false;
        Later([this, kind] {
            const AdError busy{kCannotPlay, "an ad is already on the screen"};
            if (kind == Kind::Rewarded && m_rewardedEvents.onShowFailed) m_rewardedEvents.onShowFailed(busy);
            if (kind == Kind::Interstitial && m_interstitialEvents.onShowFailed)
                m_interstitialEvents.onShowFailed(busy);
            if (kind == Kind::Rewarded) StartLoad(Kind::Rewarded);
        });
    }
}

// Builds the callbacks for one show, which share the ad and the Show state through copied
// pointers. A full run is first frame, quartiles, complete, close. An error before the first frame
// becomes onShowFailed, and a close after it only frees the unit and, for a rewarded video, starts
// the next load.
AdPresenterEvents VastAdSdk::EventsFor(Kind kind, std::shared_ptr<LoadedAd> ad) {
    // What one show has seen so far; every event of the presenter checks the SDK is alive.
    struct Show {
        bool opened = false;
        bool completed = false;
        bool failed = false;
    };
    auto show = std::make_shared<Show>();
    auto guard = [alive = std::weak_ptr<bool>(m_alive)] {
        auto a = alive.lock();
        return a && *a;
    };
    const bool rewarded = kind == Kind::Rewarded;
    const Placement placement{"Reward", 1};
    AdPresenterEvents e;
    e.onFirstFrame = [=, this] {
        if (!guard()) return;
        show->opened = true;
        if (VastBeacons* b = Beacons()) {
            b->Impression(ad->ad, ad->fromPrivateServer);
            b->Track(ad->ad, "creativeView", ad->fromPrivateServer);
            b->Track(ad->ad, "start", ad->fromPrivateServer);
        }
        if (rewarded) {
            if (m_rewardedEvents.onOpened) m_rewardedEvents.onOpened();
            if (m_rewardedEvents.onStarted) m_rewardedEvents.onStarted();
        } else {
            if (m_interstitialEvents.onOpened) m_interstitialEvents.onOpened();
            if (m_interstitialEvents.onShowSucceeded) m_interstitialEvents.onShowSucceeded();
        }
    };
    e.onQuartile = [=, this](int q) {
        if (!guard()) return;
        static constexpr const char* kNames[] = {"firstQuartile", "midpoint", "thirdQuartile"};
        // Quartiles count from 1 and the names from 0, so 2 gives "midpoint"; values outside 1 to
        // 3 send nothing.
        if (q >= 1 && q <= 3)
            if (VastBeacons* b = Beacons()) b->Track(ad->ad, kNames[q - 1], ad->fromPrivateServer);
    };
    e.onComplete = [=, this] {
        if (!guard()) return;
        show->completed = true;
        if (VastBeacons* b = Beacons()) b->Track(ad->ad, "complete", ad->fromPrivateServer);
        if (rewarded) {
            if (m_rewardedEvents.onEnded) m_rewardedEvents.onEnded();
            // The reward is earned by playing to the end, and only so.
            if (m_rewardedEvents.onRewarded) m_rewardedEvents.onRewarded(placement);
        }
    };
    e.onSkip = [=, this] {
        if (!guard()) return;
        if (VastBeacons* b = Beacons()) b->Track(ad->ad, "skip", ad->fromPrivateServer);
    };
    e.onClick = [=, this] {
        if (!guard()) return;
        if (VastBeacons* b = Beacons()) b->Click(ad->ad, ad->fromPrivateServer);
        if (rewarded && m_rewardedEvents.onClicked) m_rewardedEvents.onClicked(placement);
        if (!rewarded && m_interstitialEvents.onClicked) m_interstitialEvents.onClicked();
    };
    e.onError = [=, this](int code, const std::string& why) {
        if (!guard()) return;
        engine::Log::Info("Ads - the ad from " + ad->creative.source + " failed (" + std::to_string(code) +
                          "): " + why);
        if (VastBeacons* b = Beacons()) b->Error(ad->ad, code, ad->fromPrivateServer);
        // Once it has been seen, the close that follows ends it; before, it never opened.
        if (show->opened) return;
        show->failed = true;
        const AdError error{code, why};
        if (rewarded && m_rewardedEvents.onShowFailed) m_rewardedEvents.onShowFailed(error);
        if (!rewarded && m_interstitialEvents.onShowFailed) m_interstitialEvents.onShowFailed(error);
    };
    e.onClose = [=, this] {
        if (!guard()) return;
        // Freed before the closed events, so a handler that asks for availability or the next show
        // isn't told an ad is still showing.
        UnitOf(kind).showing = false;
        if (!show->failed) {
            if (VastBeacons* b = Beacons()) {
                b->Track(ad->ad, "closeLinear", ad->fromPrivateServer);
                b->Track(ad->ad, "close", ad->fromPrivateServer);
            }
            if (rewarded && m_rewardedEvents.onClosed) m_rewardedEvents.onClosed();
            if (!rewarded && m_interstitialEvents.onClosed) m_interstitialEvents.onClosed();
        }
        // The next rewarded video is fetched at once; interstitials wait for their load call.
        if (rewarded) StartLoad(Kind::Rewarded);
    };
    return e;
}

void VastAdSdk::LoadBanner(int width, int height, bool top, const std::string&) {
    m_bannerTop = top;
    // Unless both sizes are positive, the former ones stay. Present reads position and size when
    // the load ends, so a call during a running load still changes how that banner is placed.
    if (width > 0 && height > 0) {
        m_bannerWidth = static_cast<float>(width);
        m_bannerHeight = static_cast<float>(height);
    }
    if (!m_banner.initialized) {
        Later([this] {
            if (m_bannerEvents.onLoadFailed) m_bannerEvents.onLoadFailed(kNoFill);
        });
        return;
    }
    StartLoad(Kind::Banner);
}

void VastAdSdk::HideBanner() {
    if (AdsBanner* view = m_bannerView.Get()) view->Hide();
}

void VastAdSdk::DestroyBanner() {
    HideBanner();
    // Clearing ready also makes a click that still arrives do nothing; HideBanner alone keeps the
    // ad.
    m_banner.ready.reset();
}
