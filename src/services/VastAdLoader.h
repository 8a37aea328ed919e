#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "services/AdPresenter.h"
#include "services/VastReader.h"

class VastBeacons;

// An ad ready to show: the creative on the disk and the VAST beacons that go with it.
struct LoadedAd {
    AdCreative creative;
    Vast::Ad ad;                     // empty beacons for the house ad
    bool fromPrivateServer = false;  // a loopback or private ad server may name its own kind
};

// Gets one ad ready: the server's VAST (wrappers followed by its VastClient), the media the
// game can play, downloaded into the cache; and the house ad shipped in the assets when the
// server has nothing (no address, no fill, a failed fetch or download, a creative that does
// not decode). Answers once per Load. Sits with a VastClient on a child of the ad SDK's
// object and lives as long as it.
class VastAdLoader : public engine::Component {
public:
    struct Request {
        std::string vastUrl;      // empty: the house ad straight away
        std::string houseAd;      // relative to the assets folder; empty: no fallback
        bool imagesOnly = false;  // banners
        bool rewarded = false;
        std::filesystem::path cacheDir;
        int screenWidth = 1080, screenHeight = 1920;
        uint64_t maxMediaBytes = uint64_t{16} << 20;
        uint64_t maxCacheBytes = uint64_t{64} << 20;
        float vastTimeoutSec = 8;
        float mediaTimeoutSec = 15;
        std::function<bool(const std::filesystem::path&)> canPlay;
    };
    using Done = std::function<void(std::optional<LoadedAd> ad, const std::string& why)>;

    engine::Ref<VastBeacons> beacons;  // where the error beacons of a refused ad go

    // False (and nothing is called) while an earlier load runs.
    bool Load(Request request, Done done);
    bool busy() const { return m_busy; }

    // The cache file a media address is kept in: a stable hash of the address, and an
    // extension from its type.
    static std::filesystem::path CachePath(const std::filesystem::path& dir, const Vast::MediaFile& media);

private:
    engine::Routine Run(Request request, Done done);
    engine::Routine FromServer(const Request& request, std::optional<LoadedAd>& out, std::string& why);
    std::optional<LoadedAd> HouseAd(const Request& request, std::string& why) const;
    void Refuse(const Vast::Ad& ad, bool fromPrivate, int vastErrorCode);
    static void Prune(const std::filesystem::path& dir, uint64_t maxBytes, const std::filesystem::path& keep);

    bool m_busy = false;
};
