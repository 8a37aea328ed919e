#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

struct LevelStats;
class SongInfo;

// The result popup's account of how a run was played: accuracy, the song's best accuracy,
// the longest Perfect streak, the judgement counts and an early/late histogram of the hit
// timings with its mean. Lives on the popup's panel; the popup fills it once it has
// settled the level.
class ResultStatsUI : public engine::Component {
public:
    // 30 ms bins from -165 to +165 ms: the centre bin holds the hits on time, and the
    // Perfect (45 ms) and Cool (135 ms) windows fall on bin edges. Hits beyond the ends
    // (hold heads reach 161 ms) count in the outer bins.
    static constexpr int kBinCount = 11;
    static constexpr float kBinWidthMs = 30.f;
    using Bins = std::array<int32_t, kBinCount>;

    static int BinOf(float offsetMs);
    static Bins Histogram(const std::vector<float>& offsetsMs);
    // A share of 0 to 1 as a percentage with one decimal, rounded down: only a perfect run
    // reads 100.0%.
    static std::string PercentText(float share);
    // "MEAN 12 ms EARLY", "MEAN 8 ms LATE", "MEAN 0 ms"; "NO HITS" without any.
    static std::string MeanText(const std::vector<float>& offsetsMs, float meanMs);

    engine::Ref<engine::Text> _txtAccuracy, _txtBestAccuracy, _txtStreak;
    engine::Ref<engine::Text> _txtPerfect, _txtGreat, _txtCool, _txtMiss, _txtMean;
    // One bar per bin, left (early) to right (late), standing on a common base line.
    std::vector<engine::Ref<engine::RectTransform>> _bars;
    engine::Ref<engine::RectTransform> _meanMarker;
    float _barMaxHeight = 80;
    float _histogramWidth = 520;

    // `song` is the settled entry (its best accuracy already counts this run); may be null.
    void Show(const LevelStats& stats, const SongInfo* song);
};
