/*
 * Turns a finished level's statistics into the texts, histogram bars and mean marker of the result
 * view. Show drives it all, using the static helpers for the figures, and passes over widgets that
 * are gone. Bars and marker share the range set by kHalfRangeMs, which keeps them aligned.
 */
#include "ui/popups/ResultStatsUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "progress/SongInfo.h"

namespace {
// Half the span of all bins, which centres the histogram on an offset of 0.
constexpr float kHalfRangeMs = ResultStatsUI::kBinWidthMs * ResultStatsUI::kBinCount / 2.f;
// An empty bin keeps a sliver, so the row of bins reads as a scale.
constexpr float kEmptyBarHeight = 3.f;

void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
    if (engine::Text* t = ref.Get()) t->SetText(text);
}
}  // namespace

// Shifts the offset so that -kHalfRangeMs falls in bin 0. An offset of exactly +kHalfRangeMs
// computes to kBinCount and is clamped into the last bin, so hits beyond the range pile up at the
// ends. The offset must be finite; Histogram filters out the rest.
int ResultStatsUI::BinOf(float offsetMs) {
    const int bin = static_cast<int>(std::floor((offsetMs + kHalfRangeMs) / kBinWidthMs));
    return std::clamp(bin, 0, kBinCount - 1);
}

ResultStatsUI::Bins ResultStatsUI::Histogram(const std::vector<float>& offsetsMs) {
    Bins bins{};
    for (float ms : offsetsMs)
        if (std::isfinite(ms)) ++bins[static_cast<size_t>(BinOf(ms))];
    return bins;
}

// Cuts to a tenth instead of rounding, so 0.9999 reads "99.9%" and a near miss does not show as
// "100.0%".
std::string ResultStatsUI::PercentText(float share) {
    // The nudge keeps a float just under a tenth (0.973f) from reading one tenth lower.
    const double tenths = std::floor(std::clamp(static_cast<double>(share), 0.0, 1.0) * 1000.0 + 1e-3);
    const auto whole = static_cast<int>(tenths) / 10;
    const auto decimal = static_cast<int>(tenths) % 10;
    std::string text = std::to_string(whole);
    return text.append(".").append(std::to_string(decimal)).append("%");
}

std::string ResultStatsUI::MeanText(const std::vector<float>& offsetsMs, float meanMs) {
    if (offsetsMs.empty()) return "NO HITS";
    // The side is chosen after rounding: -12.6 gives "MEAN 13 ms EARLY", while -0.4 gives "MEAN 0
    // ms" with no side.
    const long ms = std::lround(meanMs);
    std::string text("MEAN ");
    text.append(std::to_string(std::labs(ms))).append(" ms");
    if (ms < 0) text.append(" EARLY");
    if (ms > 0) text.append(" LATE");
    return text;
}

void ResultStatsUI::Show(const LevelStats& stats, const SongInfo* song) {
    SetText(_txtAccuracy, PercentText(stats.Accuracy()));
    SetText(_txtBestAccuracy, song && song->bestAccuracy > 0 ? PercentText(song->bestAccuracy) : "-");
    SetText(_txtStreak, std::to_string(stats.maxStreak));
    SetText(_txtPerfect, std::to_string(stats.perfect));
    SetText(_txtGreat, std::to_string(stats.great));
    SetText(_txtCool, std::to_string(stats.cool));
    SetText(_txtMiss, std::to_string(stats.missed));
    const float meanMs = stats.MeanOffsetMs();
    SetText(_txtMean, MeanText(stats.hitOffsetsMs, meanMs));

    const Bins bins = Histogram(stats.hitOffsetsMs);
    const int32_t tallest = *std::max_element(bins.begin(), bins.end());
    for (size_t i = 0; i < _bars.size() && i < bins.size(); ++i) {
        engine::RectTransform* bar = _bars[i].Get();
        if (!bar) continue;
        // Heights are relative to the fullest bin: 5 hits against a tallest of 20 fill a quarter
        // of _barMaxHeight. A bin with hits gets at least 6, twice the empty sliver, so a single
        // hit stays visible. If tallest is 0 no bin has hits, and the division is not reached.
        const float height = bins[i] > 0
                                 ? std::max(kEmptyBarHeight * 2, _barMaxHeight * float(bins[i]) / float(tallest))
                                 : kEmptyBarHeight;
        bar->SetSizeDelta({bar->sizeDelta().x, height});
    }
    if (engine::RectTransform* marker = _meanMarker.Get()) {
        marker->gameObject()->SetActive(!stats.hitOffsetsMs.empty());
        // A mean at or beyond the range stops at the histogram's edge, half its width from the
        // centre.
        const float at = std::clamp(meanMs / kHalfRangeMs, -1.f, 1.f) * _histogramWidth / 2.f;
        marker->SetAnchoredPosition({at, marker->anchoredPosition().y});
    }
}
