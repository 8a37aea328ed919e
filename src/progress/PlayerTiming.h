#pragma once

// The player's two timing corrections, both kept in the preferences. The music offset is
// the record's `_offsetTimeMusic`; its default (-0.15 s) stands for "no correction", so
// the level shifts its notes by the stored value minus that default, and every save
// made before calibration existed plays as it always did. The visual offset moves only
// where obstacles are drawn (a display that lags), never where they are judged. Static;
// main thread only.
class PlayerTiming {
public:
    static constexpr float kDefaultOffsetTimeMusic = -0.15f;
    // Beyond these a value is not a latency but a damaged or hand-edited save.
    static constexpr float kMaxMusicShiftSec = 0.3f;
    static constexpr float kMaxVisualOffsetSec = 0.2f;
    static constexpr const char* kVisualOffsetKey = "visual_offset";

    // How much later than the chart a note meets its hit point: positive for a player who
    // hears (and taps) late.
    static float MusicShiftSec();
    static void SetMusicShiftSec(float seconds);
    static void ResetMusicShift();

    // How far ahead in time obstacles are drawn: positive for a display that lags.
    static float VisualOffsetSec();
    static void SetVisualOffsetSec(float seconds);
    static void ResetVisualOffset();
};
