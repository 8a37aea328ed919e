#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads one VAST 4 response (an ad server's XML) into what the player needs: the first ad,
// either an in-line ad with its creative, or a wrapper naming the next document to fetch.
// Knows nothing of the game or the network. Hostile text is refused, not trusted: size,
// nesting and element count are capped, a document type (and so any entity) is refused,
// and only http(s) addresses are kept.
namespace Vast {

inline constexpr size_t kMaxDocumentBytes = 256 * 1024;
inline constexpr int kMaxDepth = 24;
inline constexpr int kMaxElements = 4096;

struct MediaFile {
    std::string url;
    std::string type;  // MIME type, e.g. "video/mp4", "image/png"
    int width = 0;
    int height = 0;
    int bitrate = 0;
    bool IsImage() const { return type == "image/png" || type == "image/jpeg"; }
};

struct Tracking {
    std::string event;  // "start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "skip", ...
    std::string url;
};

struct Ad {
    bool wrapper = false;
    std::string adTagUri;  // a wrapper's next document
    std::vector<std::string> impressions;
    std::vector<std::string> errors;
    std::vector<Tracking> tracking;
    std::vector<MediaFile> mediaFiles;
    std::vector<std::string> clickTracking;
    std::string clickThrough;
    double durationSeconds = 0;
    std::optional<double> skipOffsetSeconds;  // unset: not skippable
};

struct ReadResult {
    std::optional<Ad> ad;  // unset when the document has no ad (no fill) or was refused
    std::string error;     // why it was refused; empty for a good document
};

struct ReadOptions {
    // A document shipped with the game names its media by paths relative to itself; the
    // caller checks them. Never for a server's document.
    bool keepRelativeMedia = false;
};

// Media are the linear creative's MediaFiles and, for banners, a NonLinear's or
// Companion's image StaticResource (its click-through becomes the ad's).
ReadResult Read(std::string_view xml, ReadOptions options = {});

// "HH:MM:SS" or "HH:MM:SS.mmm"; unset for anything else.
std::optional<double> ParseClock(std::string_view text);
// A skip offset: a clock time, or "NN%" of `duration`.
std::optional<double> ParseOffset(std::string_view text, double duration);
// Only absolute http and https addresses are followed.
bool IsFetchableUrl(std::string_view url);
// The media file the player can play that fits a width x height screen best: a supported
// type, the area nearest the screen's, then the higher bitrate. Null when none fits.
const MediaFile* ChooseMedia(const std::vector<MediaFile>& files, int width, int height);

}  // namespace Vast
