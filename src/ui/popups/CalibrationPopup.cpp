/*
 * Turns taps against a generated click loop into a mean offset that can be stored. InitPopup
 * pauses the menu music and starts the loop; from then on Update takes one reading of the click
 * source's clock and uses it both to draw the pulse and to time a tap. Pad taps only raise a flag
 * that the next Update consumes, while keys are polled there directly. Every change of a value
 * ends in ShowValues, which rewrites all the labels. StopClick undoes what InitPopup did to the
 * sound, from OnClose or OnDisable, whichever comes first.
 */
#include "ui/popups/CalibrationPopup.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/MusicManager.h"
#include "progress/PlayerTiming.h"

namespace {

std::string Ms(float seconds) {
    const long ms = std::lround(seconds * 1000.f);
    std::string text = std::to_string(ms) + " ms";
    if (ms > 0) text.insert(text.begin(), '+');
    return text;
}

engine::AudioSource* MenuMusic() {
    GlobalManager* global = GlobalManager::Instance();
    MusicManager* music = global ? global->Music() : nullptr;
    return music ? music->m_audioSource.Get() : nullptr;
}

}  // namespace

std::shared_ptr<engine::AudioClip> CalibrationPopup::MakeClickClip() {
    constexpr int kRate = 44100;
    constexpr int kBeats = 8;
    const auto beatFrames = static_cast<size_t>(kBeatSec * kRate);
    // At 0.5 s a beat this is 22050 frames times 8, a 4 s mono loop. It starts as silence and only
    // the start of each beat is overwritten.
    std::vector<int16_t> pcm(beatFrames * kBeats, 0);
    constexpr float kClickSec = 0.03f;
    const auto clickFrames = static_cast<size_t>(kClickSec * kRate);
    for (int beat = 0; beat < kBeats; ++beat) {
        // Beats 0 and 4 get the higher pitch.
        const float hz = beat % 4 == 0 ? 1760.f : 1320.f;
        for (size_t i = 0; i < clickFrames; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The attack is the sample the beat falls on: what the ear times is its onset.
            const float v = std::sin(2.f * 3.14159265f * hz * t) * std::exp(-t * 120.f) * 0.8f;
            // The envelope starts at 0.8, so samples stay within about 26213 and fit 16 bits. A
            // click is about 1323 frames long, well short of a beat, so the last one ends inside
            // the buffer.
            pcm[static_cast<size_t>(beat) * beatFrames + i] = static_cast<int16_t>(v * 32767.f);
        }
    }
    return engine::AudioClip::FromPcm(std::move(pcm), kRate, 1, "calibration_click");
}

void CalibrationPopup::InitPopup() {
    Popup::InitPopup();
    if (engine::AudioSource* menu = MenuMusic(); menu && menu->isPlaying()) {
        menu->Pause();
        // Remembered so that StopClick resumes only music this popup paused, not music that was
        // already silent.
        m_menuMusicPaused = true;
    }
    if (engine::AudioSource* click = _click.Get()) {
        click->SetClip(MakeClickClip());
        // The clip is a whole number of beats long, so the beat carries on evenly across the loop
        // point.
        click->SetLoop(true);
        click->Play();
    }
    ShowValues();
}

void CalibrationPopup::Update() {
    Popup::Update();
    engine::AudioSource* click = _click.Get();
    if (!click || IsClosing()) return;
    const double clock = click->timePrecise();
    // Time since the last beat: a clock of 1.3 s gives 0.3 s. The pulse is 1.3 times its size on
    // the beat and has shrunk back to almost 1 by the next.
    const float phase = static_cast<float>(std::fmod(clock, static_cast<double>(kBeatSec)));
    if (engine::Transform* pulse = _pulse.Get()) {
        const float s = 1.f + 0.3f * std::exp(-phase * 12.f);
        pulse->SetLocalScale({s, s, 1});
    }
    // Checked before the key scan below, so Escape closes the screen and is not counted as a tap.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        OnClose();
        return;
    }
    // Keyboard and pad taps count alike; the mouse taps through the pad.
    bool tap = m_tapPending;
    m_tapPending = false;
    // Stops at the first key found, so several keys pressed in one frame, or a key along with the
    // pad, make a single tap.
    for (int k = 1; k < static_cast<int>(engine::KeyCode::Count) && !tap; ++k)
        tap = engine::Input::GetKeyDown(static_cast<engine::KeyCode>(k));
    if (!tap || !click->isPlaying()) return;
    m_calibration.AddTap(clock);
    ShowValues();
}

// Pointer events arrive before the frame's audio update: the tap is read on this frame's
// clock in Update, as a key's is, or pad taps would count a frame early.
void CalibrationPopup::OnTap() { m_tapPending = !IsClosing(); }

void CalibrationPopup::OnSave() {
    // Measured afresh at the press. Without a valid result nothing is stored, and the taps are
    // kept after a save.
    const TimingCalibration::Result r = m_calibration.Measure();
    if (!r.valid || IsClosing()) return;
    PlayerTiming::SetMusicShiftSec(r.meanSec);
    ShowValues();
}

void CalibrationPopup::OnResetMusic() {
    PlayerTiming::ResetMusicShift();
    m_calibration.Clear();
    ShowValues();
}

void CalibrationPopup::OnVisualStep(int steps) {
    // Steps are signed and relative to the stored value: -2 moves the offset by -10 ms.
    PlayerTiming::SetVisualOffsetSec(PlayerTiming::VisualOffsetSec() + static_cast<float>(steps) * kVisualStepSec);
    ShowValues();
}

void CalibrationPopup::OnResetVisual() {
    PlayerTiming::ResetVisualOffset();
    ShowValues();
}

void CalibrationPopup::OnClose() {
    if (IsClosing()) return;
    StopClick();
    OnClickPopupBackground();
}

void CalibrationPopup::OnDisable() { StopClick(); }

// Can run twice, from OnClose and then OnDisable: the cleared flag keeps the second run from
// unpausing the menu music again.
void CalibrationPopup::StopClick() {
    if (engine::AudioSource* click = _click.Get()) click->Stop();
    if (m_menuMusicPaused)
        if (engine::AudioSource* menu = MenuMusic()) menu->UnPause();
    m_menuMusicPaused = false;
}

void CalibrationPopup::ShowValues() {
    const TimingCalibration::Result r = m_calibration.Measure();
    if (engine::Text* t = _measuredTmp.Get()) t->SetText(r.valid ? Ms(r.meanSec) : "-- ms");
    if (engine::Text* t = _detailTmp.Get()) {
        if (r.valid)
            t->SetText("SPREAD " + std::to_string(std::lround(r.spreadSec * 1000.f)) + " ms   " +
                       std::to_string(r.taps) + " TAPS");
        else
            t->SetText(std::to_string(m_calibration.TapCount()) + " OF " + std::to_string(TimingCalibration::kMinTaps) +
                       " TAPS");
    }
    if (engine::Text* t = _musicTmp.Get()) t->SetText("MUSIC " + Ms(PlayerTiming::MusicShiftSec()));
    if (engine::Text* t = _visualTmp.Get()) t->SetText("VISUAL " + Ms(PlayerTiming::VisualOffsetSec()));
}
