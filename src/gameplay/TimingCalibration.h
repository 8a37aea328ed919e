#pragma once

#include <vector>

// Taps along a steady beat, measured against the beat as the player heard it: each tap's
// offset from its nearest beat, the mean and the spread of the taps that agree with the
// rest. Taps far from the median (a missed beat, a double tap) are left out, so a few
// slips do not move the result. Plain value; the calibration popup owns one per visit.
class TimingCalibration {
public:
    // Fewer agreeing taps than this measure nothing.
    static constexpr int kMinTaps = 8;
    // A tap this far from the median always agrees, however tight the others are.
    static constexpr float kMinToleranceSec = 0.03f;

    struct Result {
        bool valid = false;
        int taps = 0;  // taps that agreed
        int dropped = 0;
        float meanSec = 0;    // positive: the player taps after the beat
        float spreadSec = 0;  // standard deviation of the agreeing taps
    };

    explicit TimingCalibration(float beatSec) : m_beatSec(beatSec) {}

    // A tap at `clockSec` on the beat's clock, whose beats fall on whole multiples of the
    // beat length.
    void AddTap(double clockSec);
    void Clear() { m_offsets.clear(); }
    int TapCount() const { return static_cast<int>(m_offsets.size()); }
    float BeatSec() const { return m_beatSec; }
    Result Measure() const;

private:
    float m_beatSec;
    std::vector<float> m_offsets;
};
