/*
 * Turns VAST XML into an Ad and holds the small parsers and the media choice that go with it. Read
 * feeds the document to Expat, whose callbacks drive a Parser: Start notes attributes, Text
 * collects characters, and End files the finished value into the ad. Only the first Ad element
 * directly under the root is read. Read then checks that the ad is usable before handing it out.
 */
#include "services/VastReader.h"

#include <expat.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Vast {
namespace {

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// Reads leading digits and ignores what follows, so "640px" gives 640. A missing, zero, negative
// or unreadable value, or one of 100000 and up, gives 0.
int IntAttr(const char* value) {
    if (!value) return 0;
    int v = 0;
    const char* end = value + std::strlen(value);
    auto [p, ec] = std::from_chars(value, end, v);
    return ec == std::errc() && v > 0 && v < 100000 ? v : 0;
}

struct Parser {
    XML_Parser xml = nullptr;
    std::vector<std::string> path;  // open element names
    std::string text;
    std::string error;
    int elements = 0;
    bool inAd = false, adDone = false, sawVast = false;
    Ad ad;
    // Attributes of the element whose text is being read.
    std::string trackingEvent, skipOffset;
    MediaFile media;
    bool keepRelativeMedia = false;

    // The first reason is kept, as later ones would only follow from it. XML_FALSE makes the stop
    // final: the parser cannot be resumed.
    void Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        XML_StopParser(xml, XML_FALSE);
    }
    bool Under(const char* name) const {
        for (const auto& p : path)
            if (p == name) return true;
        return false;
    }

    void Start(const char* name, const char** attrs) {
        if (++elements > kMaxElements) return Fail("too many elements");
        if (static_cast<int>(path.size()) >= kMaxDepth) return Fail("nested too deeply");
        const std::string n = name;
        if (path.empty()) {
            if (n != "VAST") return Fail("not a VAST document");
            sawVast = true;
        }
        path.push_back(n);
        // Each opening tag drops the text gathered so far, so a parent's text before a child never
        // mixes with the child's.
        text.clear();
        auto attr = [attrs](const char* key) -> const char* {
            // Expat passes attributes as name and value in turn, closed by a null pointer.
            for (int i = 0; attrs[i]; i += 2)
                if (std::strcmp(attrs[i], key) == 0) return attrs[i + 1];
            return nullptr;
        };
        // The path already holds this element, so a size of 2 means a direct child of the root.
        // Once adDone is set, later Ad elements are passed over.
        if (n == "Ad" && !adDone && path.size() == 2) inAd = true;
        if (!inAd) return;
        if (n == "Wrapper") ad.wrapper = true;
        if (n == "Tracking") trackingEvent = attr("event") ? attr("event") : "";
        if (n == "Linear") skipOffset = attr("skipoffset") ? attr("skipoffset") : "";
        if (n == "StaticResource") {
            media = MediaFile{};
            media.type = attr("creativeType") ? attr("creativeType") : "";
        }
        if (n == "MediaFile") {
            // Starts from a blank value so that nothing from the previous file carries over.
            media = MediaFile{};
            media.type = attr("type") ? attr("type") : "";
            media.width = IntAttr(attr("width"));
            media.height = IntAttr(attr("height"));
            media.bitrate = IntAttr(attr("bitrate"));
        }
    }

    void End(const char* name) {
        // Expat still closes an empty element whose start was refused.
        if (path.empty() || !error.empty()) return;
        const std::string n = name;
        const std::string value = Trim(text);
        text.clear();
        if (inAd) {
            const bool url = IsFetchableUrl(value);
            if (n == "VASTAdTagURI" && url) ad.adTagUri = value;
            if (n == "Impression" && url) ad.impressions.push_back(value);
            // Only error addresses outside a Creative count as the ad's own; the path still holds
            // every open element here because it is popped last.
            if (n == "Error" && url && !Under("Creative")) ad.errors.push_back(value);
            if (n == "Tracking" && url && !trackingEvent.empty()) ad.tracking.push_back({trackingEvent, value});
            // The first click-through wins, whichever of the three elements it comes from, while
            // click tracking below gathers every address.
            if ((n == "ClickThrough" || n == "NonLinearClickThrough" || n == "CompanionClickThrough") && url &&
                ad.clickThrough.empty())
                ad.clickThrough = value;
            if ((n == "ClickTracking" || n == "NonLinearClickTracking" || n == "CompanionClickTracking") && url)
                ad.clickTracking.push_back(value);
            if (n == "Duration") {
                if (auto d = ParseClock(value)) ad.durationSeconds = *d;
            }
            // With keepRelativeMedia a plain path is accepted as well. Refusing a colon keeps out
            // other schemes and drive letters.
            const bool mediaUrl = url || (keepRelativeMedia && !value.empty() && value.find(':') == std::string::npos);
            if (n == "StaticResource" && mediaUrl && media.IsImage()) {
                media.url = value;
                if (ad.mediaFiles.size() < 64) ad.mediaFiles.push_back(media);
            }
            if (n == "MediaFile" && mediaUrl && !media.type.empty()) {
                media.url = value;
                if (ad.mediaFiles.size() < 64) ad.mediaFiles.push_back(media);
            }
            if (n == "Linear" && !skipOffset.empty()) {
                // Resolved at the closing tag because a percentage needs the Duration, which is
                // read inside the element: "25%" of 30 seconds is 7.5.
                ad.skipOffsetSeconds = ParseOffset(skipOffset, ad.durationSeconds);
                skipOffset.clear();
            }
            if (n == "Ad") {
                inAd = false;
                adDone = true;
            }
        }
        path.pop_back();
    }

    // Expat may deliver one element's text in several pieces, so they are joined here and read
    // when the element closes.
    void Text(const char* s, int len) {
        // Only leaf texts matter; a long run is cut rather than kept whole.
        if (text.size() + static_cast<size_t>(len) <= 8192) text.append(s, static_cast<size_t>(len));
    }
};

}  // namespace

// Accepts HH:MM:SS with an optional fraction of one to three digits. "00:01:30.5" gives 60 + 30 +
// 5/10 = 90.5 seconds.
std::optional<double> ParseClock(std::string_view t) {
    int h = 0, m = 0;
    double s = 0;
    if (t.size() < 8 || t[2] != ':' || t[5] != ':') return std::nullopt;
    auto num = [](std::string_view d, int& out) {
        auto [p, ec] = std::from_chars(d.data(), d.data() + d.size(), out);
        // The whole field must be consumed, so "1x" is refused rather than read as 1.
        return ec == std::errc() && p == d.data() + d.size();
    };
    if (!num(t.substr(0, 2), h) || !num(t.substr(3, 2), m)) return std::nullopt;
    int whole = 0;
    if (!num(t.substr(6, 2), whole)) return std::nullopt;
    s = whole;
    if (t.size() > 8) {
        // A size of 9 is a dot with no digits after it; more than 12 is a fraction longer than
        // three digits.
        if (t[8] != '.' || t.size() > 12 || t.size() == 9) return std::nullopt;
        int ms = 0;
        const std::string_view frac = t.substr(9);
        if (!num(frac, ms)) return std::nullopt;
        s += ms / std::pow(10.0, static_cast<double>(frac.size()));
    }
    if (m > 59 || whole > 59) return std::nullopt;
    return h * 3600.0 + m * 60.0 + s;
}

// A percentage must be a whole number from 0 to 100, so "12.5%" gives nothing. Text without a
// percent sign is read as a clock time and the duration is not used.
std::optional<double> ParseOffset(std::string_view text, double duration) {
    if (!text.empty() && text.back() == '%') {
        int pct = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size() - 1, pct);
        if (ec != std::errc() || p != text.data() + text.size() - 1 || pct < 0 || pct > 100) return std::nullopt;
        return duration * pct / 100.0;
    }
    return ParseClock(text);
}

bool IsFetchableUrl(std::string_view url) {
    auto starts = [url](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ') return false;
    return true;
}

// Picks the playable file whose pixel count is nearest the screen's, larger or smaller. On
// 1920x1080, a 1280x720 file is 1152000 pixels off and a 3840x2160 one 6220800, so the smaller
// wins. Equal gaps go to the higher bitrate, then to the earlier file. The result points into the
// given vector, and is null when nothing is playable.
const MediaFile* ChooseMedia(const std::vector<MediaFile>& files, int width, int height) {
    const MediaFile* best = nullptr;
    double bestGap = 0;
    const double screen = static_cast<double>(width) * height;
    for (const MediaFile& f : files) {
        const bool playable = f.IsImage() || f.type == "video/mp4" || f.type == "video/webm" || f.type == "video/ogg" ||
                              f.type == "video/x-matroska";
        if (!playable) continue;
        const double gap = std::abs(static_cast<double>(f.width) * f.height - screen);
        if (!best || gap < bestGap || (gap == bestGap && f.bitrate > best->bitrate)) {
            best = &f;
            bestGap = gap;
        }
    }
    return best;
}

ReadResult Read(std::string_view xml, ReadOptions options) {
    ReadResult result;
    if (xml.size() > kMaxDocumentBytes) {
        result.error = "document too large";
        return result;
    }
    Parser p;
    // Owns the Expat parser, so every return below frees it.
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
    if (!parser) {
        result.error = "out of memory";
        return result;
    }
    p.xml = parser.get();
    p.keepRelativeMedia = options.keepRelativeMedia;
    // The handlers are plain C callbacks and capture nothing; this pointer is how they reach the
    // Parser.
    XML_SetUserData(p.xml, &p);
    XML_SetElementHandler(
        p.xml, [](void* u, const char* n, const char** a) { static_cast<Parser*>(u)->Start(n, a); },
        [](void* u, const char* n) { static_cast<Parser*>(u)->End(n); });
    XML_SetCharacterDataHandler(p.xml, [](void* u, const char* s, int len) { static_cast<Parser*>(u)->Text(s, len); });
    // No document type means no entity can be declared, so none can expand.
    XML_SetStartDoctypeDeclHandler(p.xml, [](void* u, const char*, const char*, const char*, int) {
        static_cast<Parser*>(u)->Fail("document type refused");
    });
    XML_SetParamEntityParsing(p.xml, XML_PARAM_ENTITY_PARSING_NEVER);
    const XML_Status status = XML_Parse(p.xml, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    // Checked before the status: a stop made by Fail also makes XML_Parse report an error, and
    // Expat's wording would hide the real reason.
    if (!p.error.empty()) {
        result.error = p.error;
        return result;
    }
    // Comes before the ad is looked at, so a document that breaks after a complete Ad is refused
    // whole.
    if (status != XML_STATUS_OK) {
        result.error = std::string("not well-formed XML: ") + XML_ErrorString(XML_GetErrorCode(p.xml));
        return result;
    }
    if (!p.adDone) return result;  // an empty VAST: no fill
    // A wrapper is useful only for its next address, and End keeps that only when it is an http(s)
    // one.
    if (p.ad.wrapper && p.ad.adTagUri.empty()) {
        result.error = "wrapper without an address";
        return result;
    }
    if (!p.ad.wrapper && p.ad.mediaFiles.empty()) {
        result.error = "in-line ad without a media file";
        return result;
    }
    result.ad = std::move(p.ad);
    return result;
}

}  // namespace Vast
