#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "gameplay/TimingCalibration.h"
#include "ui/popups/Popup.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class Text;
class Transform;
}  // namespace engine

// The timing screen, opened from the settings: a click plays on the audio clock with a
// pulse drawn on the same beat; the player taps along (the pad, a lane key or the power
// key) and sees the mean offset and spread of the taps. Save stores the mean as the
// music offset; the visual offset is stepped with its own buttons. Each has a reset.
// While it is shown the menu's music is paused. Made by PopupHelper::CreateCalibrationPopup.
class CalibrationPopup : public Popup {
public:
    static constexpr float kBeatSec = 0.5f;
    static constexpr float kVisualStepSec = 0.005f;

    engine::Ref<engine::AudioSource> _click;
    engine::Ref<engine::Transform> _pulse;
    engine::Ref<engine::Text> _measuredTmp;
    engine::Ref<engine::Text> _detailTmp;
    engine::Ref<engine::Text> _musicTmp;
    engine::Ref<engine::Text> _visualTmp;

    void InitPopup() override;
    void Update() override;
    void OnDisable() override;

    // A tap in this frame, on the click's clock.
    void OnTap();
    // The buttons.
    void OnSave();
    void OnResetMusic();
    void OnVisualStep(int steps);
    void OnResetVisual();
    void OnClose();

    const TimingCalibration& Calibration() const { return m_calibration; }
    // Eight beats of clicks, the first of each four accented; it loops.
    static std::shared_ptr<engine::AudioClip> MakeClickClip();

private:
    void ShowValues();
    void StopClick();
    TimingCalibration m_calibration{kBeatSec};
    bool m_menuMusicPaused = false;
    bool m_tapPending = false;
};
