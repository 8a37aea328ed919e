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

std::string Trim(std::string s) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// The reader keeps only absolute addresses; a house document names its file relative to
// itself, which is only ever a plain file name here.
std::string RelativeMedia(const std::string& xml) {
    const size_t open = xml.find("<MediaFile");
    if (open == std::string::npos) return {};
    const size_t start = xml.find('>', open);
    const size_t end = xml.find("</MediaFile>", open);
    if (start == std::string::npos || end == std::string::npos || end < start) return {};
    std::string text = Trim(xml.substr(start + 1, end - start - 1));
    if (text.rfind("<![CDATA[", 0) == 0 && text.size() >= 12 && text.ends_with("]]>"))
        text = Trim(text.substr(9, text.size() - 12));
    if (text.find(':') != std::string::npos || !engine::Files::IsSafeRelativePath(text)) return {};
    return text;
}

}  // namespace

std::optional<AdCreative> CreativeFor(const std::filesystem::path& given, std::string* error) {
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
    const Vast::ReadResult read = Vast::Read(xml);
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
        name = std::filesystem::path(media->url.substr(0, media->url.find_first_of("?#"))).filename().string();
        c.kind = media->IsImage() ? AdCreative::Kind::Image : AdCreative::Kind::Video;
    } else {
        name = RelativeMedia(xml);
        c.kind = IsImageName(name) ? AdCreative::Kind::Image : AdCreative::Kind::Video;
    }
    if (name.empty()) {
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
