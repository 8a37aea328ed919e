// libFuzzer target: the VAST reader on any text. An ad it keeps names only http(s)
// addresses and has what the player needs to show or follow it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzChecks.h"
#include "services/VastReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A shipped document may name its media by relative paths, but never by another scheme.
    Vast::ReadOptions packaged;
    packaged.keepRelativeMedia = true;
    if (const Vast::ReadResult house = Vast::Read(text, packaged); house.ad)
        for (const auto& m : house.ad->mediaFiles)
            fuzzcheck::Require(Vast::IsFetchableUrl(m.url) || m.url.find(':') == std::string::npos,
                               "a packaged media path is http(s) or relative");
    const Vast::ReadResult r = Vast::Read(text);
    if (!r.ad) return 0;
    fuzzcheck::Require(r.error.empty(), "a kept ad has no error");
    const Vast::Ad& ad = *r.ad;
    if (ad.wrapper) fuzzcheck::Require(Vast::IsFetchableUrl(ad.adTagUri), "a wrapper leads to an http(s) address");
    if (!ad.wrapper) fuzzcheck::Require(!ad.mediaFiles.empty(), "an in-line ad has a media file");
    for (const auto& m : ad.mediaFiles) fuzzcheck::Require(Vast::IsFetchableUrl(m.url), "media over http(s) only");
    for (const auto& t : ad.tracking) fuzzcheck::Require(Vast::IsFetchableUrl(t.url), "beacons over http(s) only");
    fuzzcheck::Require(ad.durationSeconds >= 0, "a duration is not negative");
    return 0;
}
