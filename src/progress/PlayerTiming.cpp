/*
 * Turns the two stored timing values into corrections in seconds and back. Clamping happens on
 * both read and write, so a damaged stored value cannot carry a correction past its limit.
 */
#include "progress/PlayerTiming.h"

#include <algorithm>
#include <cmath>

#include "engine/storage/PlayerPrefs.h"
#include "progress/UserDataHelper.h"

namespace {
// NaN compares false with both limits and would pass through std::clamp, so a non-finite value
// becomes 0 first.
float Clamped(float value, float limit) { return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.f; }
}  // namespace

float PlayerTiming::MusicShiftSec() {
    // A stored -0.05 reads as a shift of 0.1; a stored 0.5 gives 0.65 and is held at 0.3.
    return Clamped(UserDataHelper::UserData().OffsetTimeMusic() - kDefaultOffsetTimeMusic, kMaxMusicShiftSec);
}

void PlayerTiming::SetMusicShiftSec(float seconds) {
    UserDataHelper::UserData().SetOffsetTimeMusic(kDefaultOffsetTimeMusic + Clamped(seconds, kMaxMusicShiftSec));
}

void PlayerTiming::ResetMusicShift() { UserDataHelper::UserData().SetOffsetTimeMusic(kDefaultOffsetTimeMusic); }

float PlayerTiming::VisualOffsetSec() {
    return Clamped(engine::PlayerPrefs::GetFloat(kVisualOffsetKey, 0.f), kMaxVisualOffsetSec);
}

void PlayerTiming::SetVisualOffsetSec(float seconds) {
    engine::PlayerPrefs::SetFloat(kVisualOffsetKey, Clamped(seconds, kMaxVisualOffsetSec));
    engine::PlayerPrefs::Save();
}

void PlayerTiming::ResetVisualOffset() {
    engine::PlayerPrefs::DeleteKey(kVisualOffsetKey);
    engine::PlayerPrefs::Save();
}
