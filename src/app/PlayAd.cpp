/*
 * Works out what to show for an ad file given by the player. A file not ending in .xml is taken as
 * the creative itself, told apart as image or video by its extension alone; an .xml file is read
 * as a VAST document, and its chosen media is mapped to a file beside it. Failures return nullopt
 * with the reason written through error, which must point to a string.
 */
#include "app/PlayAd.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/Files.h"
#include "services/VastReader.h"

namespace PlayAd {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsImageName(const std::string& name) {
    const std::string ext = Lower(std::filesystem::path(name).extension().string());
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

std::optional<AdCreative> CreativeFor(const std::filesystem::path& given, std::string* error) {
    // Made absolute first, so parent_path below names a real folder even for a bare file name.
    const std::filesystem::path file = std::filesystem::absolute(given);
    AdCreative c;
    c.source = "--play-ad";
    if (Lower(file.extension().string()) != ".xml") {
        c.file = file;
        c.kind = IsImageName(file.string()) ? AdCreative::Kind::Image : AdCreative::Kind::Video;
        if (c.kind == AdCreative::Kind::Image) c.durationSec = AdPresenter::kDefaultImageSec;
        c.skipAfterSec = 5;
        return c;
    }
    auto bytes = engine::Files::Read(file, Vast::kMaxDocumentBytes);
    if (!bytes) {
        *error = bytes.message;
        return std::nullopt;
    }
    const std::string xml(bytes.bytes.begin(), bytes.bytes.end());
    // A document on this machine, named by the player: it may name its media beside it.
    Vast::ReadOptions options;
    options.keepRelativeMedia = true;
    const Vast::ReadResult read = Vast::Read(xml, options);
    if (!read.ad) {
        *error = file.string() + ": " + (read.error.empty() ? "no ad in the document" : read.error);
        return std::nullopt;
    }
    const Vast::Ad& ad = *read.ad;
    if (ad.wrapper) {
        *error = file.string() + " is a wrapper: give the in-line document it leads to";
        return std::nullopt;
    }
    std::string name;
    if (const Vast::MediaFile* media = Vast::ChooseMedia(ad.mediaFiles, 1080, 1920)) {
        // No colon means no scheme, so the path is kept whole, subfolders included. Otherwise the
        // query and fragment are cut and the last part stays: an address ending in
        // "ads/clip.mp4?id=7" gives "clip.mp4".
        const bool relative = media->url.find(':') == std::string::npos;
        name = relative
                   ? media->url
                   : std::filesystem::path(media->url.substr(0, media->url.find_first_of("?#"))).filename().string();
        c.kind = media->IsImage() ? AdCreative::Kind::Image : AdCreative::Kind::Video;
    }
    // The name is empty when no media was chosen or the address ends in a slash. The path check
    // must pass before the name, which comes from the document, is joined to the folder.
    if (name.empty() || !engine::Files::IsSafeRelativePath(name)) {
        *error = file.string() + ": no media file the game can play";
        return std::nullopt;
    }
    c.file = file.parent_path() / name;
    c.durationSec = ad.durationSeconds;
    c.skipAfterSec = ad.skipOffsetSeconds;
    c.clickUrl = ad.clickThrough;
    c.source = file.filename().string();
    return c;
}

}  // namespace PlayAd
