/*
 * Turns one request into an ad whose media file is on the disk. Load starts the Run coroutine,
 * which tries FromServer and, if that yields nothing, HouseAd, then calls Done with the ad or the
 * reason. FromServer fetches the VAST answer, picks a media file, downloads it unless the cache
 * has it, and lets canPlay test it. Both paths build the result with CreativeOf. m_busy holds from
 * Load until just before Done, so one loader handles one request at a time.
 */
#include "services/VastAdLoader.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/AtomicFile.h"
#include "engine/storage/AppPaths.h"
#include "services/VastBeacons.h"
#include "services/VastClient.h"

namespace fs = std::filesystem;

namespace {

// VAST's error codes for what can go wrong with a served ad.
constexpr int kNoSupportedMedia = 403;
constexpr int kMediaNotFound = 401;
constexpr int kMediaTimeout = 402;
constexpr int kCannotPlay = 405;

// The result names cache files, so changing the computation would orphan the media already kept.
// Bytes are read as unsigned, which makes the hash the same whether or not plain char is signed.
uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

const char* ExtensionFor(const std::string& type) {
    if (type == "video/mp4") return ".mp4";
    if (type == "video/webm") return ".webm";
    if (type == "video/ogg") return ".ogv";
    if (type == "video/x-matroska") return ".mkv";
    if (type == "image/png") return ".png";
    if (type == "image/jpeg") return ".jpg";
    return ".bin";
}

std::string ServerName(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) return url;
    // With the separator at index 5 the host starts at 8; a first '/', '?' or '#' at 21 then
    // leaves 21 - 5 - 3 = 13 characters, a port included.
    const size_t end = url.find_first_of("/?#", start + 3);
    return "ad server " + url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

// The returned pointer refers into ad.mediaFiles. For images the pick is made on a filtered local
// copy, so its URL is matched back to the entry in ad before that copy goes away.
const Vast::MediaFile* Choose(const Vast::Ad& ad, const VastAdLoader::Request& r) {
    if (!r.imagesOnly) return Vast::ChooseMedia(ad.mediaFiles, r.screenWidth, r.screenHeight);
    std::vector<Vast::MediaFile> images;
    for (const auto& m : ad.mediaFiles)
        if (m.IsImage()) images.push_back(m);
    const Vast::MediaFile* best = Vast::ChooseMedia(images, r.screenWidth, r.screenHeight);
    if (!best) return nullptr;
    for (const auto& m : ad.mediaFiles)
        if (m.url == best->url) return &m;
    return nullptr;
}

AdCreative CreativeOf(const Vast::Ad& ad, const Vast::MediaFile& media, fs::path file, const VastAdLoader::Request& r) {
    AdCreative c;
    c.kind = media.IsImage() ? AdCreative::Kind::Image : AdCreative::Kind::Video;
    c.file = std::move(file);
    c.durationSec = ad.durationSeconds;
    // A still without a duration would never end.
    if (c.kind == AdCreative::Kind::Image && c.durationSec <= 0) c.durationSec = 5;
    c.skipAfterSec = ad.skipOffsetSeconds;
    c.rewarded = r.rewarded;
    c.clickUrl = ad.clickThrough;
    return c;
}

// What the VAST client answered; shared with its callback, which may outlive the wait.
struct FetchAnswer {
    bool done = false;
    std::optional<Vast::Ad> ad;
    std::string error;
};

}  // namespace

fs::path VastAdLoader::CachePath(const fs::path& dir, const Vast::MediaFile& media) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(Fnv1a(media.url)));
    return dir / (std::string(name) + ExtensionFor(media.type));
}

bool VastAdLoader::Load(Request request, Done done) {
    if (m_busy) return false;
    // Set before the coroutine starts, so a second Load in the same frame is refused.
    m_busy = true;
    StartCoroutine(Run(std::move(request), std::move(done)));
    return true;
}

void VastAdLoader::Refuse(const Vast::Ad& ad, bool fromPrivate, int vastErrorCode) {
    if (VastBeacons* b = beacons.Get()) b->Error(ad, vastErrorCode, fromPrivate);
}

engine::Routine VastAdLoader::Run(Request request, Done done) {
    // The answer never comes inside the call that asked.
    co_await engine::NextFrame();
    std::optional<LoadedAd> served;
    std::string why;
    // FromServer writes through references to these locals, which stay alive in this suspended
    // frame until it returns.
    if (!request.vastUrl.empty()) co_await FromServer(request, served, why);
    if (served) {
        engine::Log::Info("Ads - ad ready from " + served->creative.source);
    } else if (!request.houseAd.empty()) {
        const std::string serverWhy = request.vastUrl.empty() ? "no ad server set" : why;
        // If HouseAd fails too, its reason replaces the server's in why, and Done gets only that
        // one.
        served = HouseAd(request, why);
        if (served) engine::Log::Info("Ads - ad ready from the house ad (" + serverWhy + ")");
    }
    // Cleared before Done runs, so the callback can call Load again at once.
    m_busy = false;
    const std::string failure = served ? std::string() : why;
    if (done) done(std::move(served), failure);
}

engine::Routine VastAdLoader::FromServer(const Request& request, std::optional<LoadedAd>& out, std::string& why) {
    VastClient* client = GetComponent<VastClient>();
    if (!client) client = gameObject()->AddComponent<VastClient>();
    auto answer = std::make_shared<FetchAnswer>();
    client->Fetch(
        request.vastUrl,
        [answer](std::optional<Vast::Ad> ad, const std::string& error) {
            answer->done = true;
            answer->ad = std::move(ad);
            answer->error = error;
        },
        request.vastTimeoutSec);
    // Awaited through a plain pointer: a capture that owns something is not safe in an
    // awaited temporary with this compiler.
    const FetchAnswer* waiting = answer.get();
    co_await engine::WaitUntil([waiting] { return waiting->done; });
    if (!answer->ad) {
        why = answer->error.empty() ? "no fill" : answer->error;
        co_return;
    }
    const Vast::Ad& ad = *answer->ad;
    const bool fromPrivate = VastClient::IsPrivateHost(request.vastUrl);
    const Vast::MediaFile* media = Choose(ad, request);
    if (!media) {
        Refuse(ad, fromPrivate, kNoSupportedMedia);
        why = "no media file the game can play";
        co_return;
    }
    const fs::path file = CachePath(request.cacheDir, *media);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        // At function scope: the request must outlive the wait.
        std::shared_ptr<engine::WebRequest> download = engine::WebRequest::Get(media->url);
        download->SetMaxBytes(request.maxMediaBytes);
        download->SetTimeout(request.mediaTimeoutSec);
        download->SetConnectTimeout(request.mediaTimeoutSec);
        // The stall limit is capped at 5 seconds: a media timeout of 15 gives 5, one of 3 gives 3.
        download->SetStallTimeout(std::min(request.mediaTimeoutSec, 5.f));
        // A private ad server may name private media; for any other server the download is held to
        // public addresses.
        download->SetPublicAddressesOnly(!fromPrivate);
        download->Send();
        engine::WebRequest* pending = download.get();
        co_await engine::WaitUntil([pending] { return pending->isDone(); });
        if (download->result() != engine::WebRequest::Result::Success) {
            // Leaving out the first letter matches both "Timed out" and "timed out"; a stall
            // counts as a timeout too.
            const bool timedOut = download->error().find("imed out") != std::string::npos ||
                                  download->error().find("stalled") != std::string::npos;
            Refuse(ad, fromPrivate, timedOut ? kMediaTimeout : kMediaNotFound);
            why = "media download failed: " + download->error();
            co_return;
        }
        fs::create_directories(request.cacheDir, ec);
        std::string writeError;
        // A failed write sends no error beacon, unlike the refusals around it; only why tells of
        // it.
        if (!engine::AtomicFile::Write(file, download->data(), &writeError)) {
            why = "cannot keep the media: " + writeError;
            co_return;
        }
        Prune(request.cacheDir, request.maxCacheBytes, file);
    }
    if (request.canPlay && !request.canPlay(file)) {
        Refuse(ad, fromPrivate, kCannotPlay);
        // Left in the cache, the file would be found again by the next load of this media and fail
        // the same way without a new download.
        fs::remove(file, ec);
        why = "the creative does not decode";
        co_return;
    }
    LoadedAd loaded;
    loaded.creative = CreativeOf(ad, *media, file, request);
    loaded.creative.source = ServerName(request.vastUrl);
    loaded.ad = ad;
    loaded.fromPrivateServer = fromPrivate;
    out = std::move(loaded);
}

std::optional<LoadedAd> VastAdLoader::HouseAd(const Request& request, std::string& why) const {
    const fs::path document(request.houseAd);
    const auto bytes = document.is_absolute() ? engine::AppPaths::ReadFile(document, Vast::kMaxDocumentBytes)
                                              : engine::AppPaths::ReadAsset(request.houseAd, Vast::kMaxDocumentBytes);
    if (!bytes) {
        why = "no house ad at " + request.houseAd;
        return std::nullopt;
    }
    Vast::ReadOptions options;
    options.keepRelativeMedia = true;
    const Vast::ReadResult read = Vast::Read(std::string(bytes->begin(), bytes->end()), options);
    // A wrapper only points to another document, and nothing here fetches one, so the house ad
    // must hold its media itself.
    if (!read.ad || read.ad->wrapper) {
        why = "the house ad cannot be read: " + (read.error.empty() ? std::string("no ad") : read.error);
        return std::nullopt;
    }
    const Vast::MediaFile* media = Choose(*read.ad, request);
    // Joining an absolute path with / would drop the folder altogether, so the media address has
    // to pass the relative path check first.
    if (!media || !engine::AppPaths::IsSafeRelativePath(media->url)) {
        why = "the house ad names no media file in its folder";
        return std::nullopt;
    }
    // A document "ads/house.xml" that names "clip.mp4" resolves to ads/clip.mp4 under the assets
    // folder.
    const fs::path folder =
        document.is_absolute() ? document.parent_path() : engine::AppPaths::AssetsDir() / document.parent_path();
    const fs::path file = folder / media->url;
    if (request.canPlay && !request.canPlay(file)) {
        why = "the house ad does not decode";
        return std::nullopt;
    }
    LoadedAd loaded;
    loaded.creative = CreativeOf(*read.ad, *media, file, request);
    loaded.creative.source = "house ad";
    // Shipped with the game: it reports to nobody.
    return loaded;
}

// Deletes the files written longest ago until the total fits. Files of 30, 20 and 25 MB, oldest
// first, against a limit of 64 make 75, so only the first goes and 45 remain. Reusing a cached
// file doesn't renew its write time here, so age counts from the download.
void VastAdLoader::Prune(const fs::path& dir, uint64_t maxBytes, const fs::path& keep) {
    struct Entry {
        fs::path path;
        fs::file_time_type time;
        uint64_t size;
    };
    std::vector<Entry> entries;
    uint64_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const uint64_t size = e.file_size(ec);
        entries.push_back({e.path(), e.last_write_time(ec), size});
        total += size;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (const auto& e : entries) {
        if (total <= maxBytes) break;
        // The file just downloaded is about to be used, so it stays even if it alone exceeds the
        // limit.
        if (e.path == keep) continue;
        if (fs::remove(e.path, ec)) total -= e.size;
    }
}
