#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/device/Device.h"
#include "services/AdMediationSdk.h"
#include "services/AdPresenter.h"
#include "services/VastAdLoader.h"

namespace engine {
class GameObject;
}
namespace Korvalin::Utils {
struct InitialSettingData;
}
class AdsBanner;
class VastBeacons;

// The desktop's ad SDK, on the open video-ad standard: interstitials and rewarded videos
// from the VAST server of `ads_vast_url`, banners from `ads_banner_url`, and the house ad
// shipped with the game whenever the server has nothing to show (or none is set). Each ad
// kind keeps one ad loaded ahead; a show hands it to the presenter and turns its events
// into the SDK's and into the VAST beacons. Kept by AdMediationSdk in the world; its loaders,
// beacons and banner view live on one object that survives scene loads.
class VastAdSdk : public AdMediationSdk {
public:
    struct Config {
        std::string vastUrl;
        std::string bannerUrl;
        // Relative to the assets folder, or absolute; empty: no house ad.
        std::string houseAd = "ads/house.xml";
        std::filesystem::path cacheDir;  // empty: the writable folder's cache/ads
        uint64_t maxMediaBytes = uint64_t{16} << 20;
        uint64_t maxCacheBytes = uint64_t{64} << 20;
        float vastTimeoutSec = 8;
        float mediaTimeoutSec = 15;
        float reloadAfterFailSec = 15;  // a kind with nothing loaded tries again after this
        // A rewarded video that loads later than this after its show was asked for is not
        // shown: mediation has moved on to an interstitial by then.
        float showWaitSec = 2.5f;
    };
    // How a creative reaches the screen: AdPresenter's, unless a test puts its own.
    struct Presenter {
        std::function<bool(const AdCreative&, AdPresenterEvents)> show = AdPresenter::Show;
        std::function<bool(const std::filesystem::path&)> canPlay = AdPresenter::CanPlay;
        // Where a banner's click-through address goes (the browser).
        std::function<bool(const std::string&)> openLink = engine::Device::OpenURL;
    };

    explicit VastAdSdk(Config config);
    VastAdSdk(Config config, Presenter presenter);
    ~VastAdSdk() override;

    // The addresses of the build settings (none: the house ad alone).
    static Config FromSettings(const Korvalin::Utils::InitialSettingData* settings);

    void SetClientSideCallbacks(bool) override {}
    std::string AdvertiserId() override;
    void ValidateIntegration() override {}
    std::string EngineVersion() override { return "Strumline VAST 4 client"; }
    void SetUserId(const std::string&) override {}
    void Init(const std::string& appKey, const std::vector<AdUnit>& units) override;
    void SetInterstitialEvents(InterstitialEvents events) override { m_interstitialEvents = std::move(events); }
    void SetRewardedVideoEvents(RewardedVideoEvents events) override { m_rewardedEvents = std::move(events); }
    void SetBannerEvents(BannerEvents events) override { m_bannerEvents = std::move(events); }
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo() override;
    void LoadBanner(int width, int height, bool top, const std::string& placement) override;
    void HideBanner() override;
    void DestroyBanner() override;
    void OnApplicationPause(bool) override {}

    const Config& config() const { return m_config; }

private:
    enum class Kind { Interstitial, Rewarded, Banner };
    struct Unit {
        bool initialized = false;
        std::optional<LoadedAd> ready;
        bool showing = false;
        int pendingLoads = 0;         // interstitial loads owed a ready or failed event
        bool showWhenLoaded = false;  // a rewarded show asked for while it loads
        double showAskedAt = 0;       // real time of that show
        engine::Ref<VastAdLoader> loader;
    };

    Unit& UnitOf(Kind kind);
    engine::GameObject* Host();
    void StartLoad(Kind kind);
    void Loaded(Kind kind, std::optional<LoadedAd> ad, const std::string& why);
    void ScheduleReload(Kind kind);
    void Present(Kind kind);
    AdPresenterEvents EventsFor(Kind kind, std::shared_ptr<LoadedAd> ad);
    VastBeacons* Beacons();
    template <class F>
    void Later(F f);

    Config m_config;
    Presenter m_presenter;
    InterstitialEvents m_interstitialEvents;
    RewardedVideoEvents m_rewardedEvents;
    BannerEvents m_bannerEvents;
    Unit m_interstitial, m_rewarded, m_banner;
    bool m_bannerTop = false;
    float m_bannerWidth = 350, m_bannerHeight = 100;
    engine::Ref<engine::GameObject> m_host;
    engine::Ref<AdsBanner> m_bannerView;
    // Callbacks that outlive the SDK (the presenter's, queued ones) check this first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
