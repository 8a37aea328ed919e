#pragma once

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
}

// Over a paused level: resume, restart or home. Resume counts 3-2-1 on real time before
// the level goes on, so the player's hands are back on the lanes when the notes move;
// Escape (the phone's Back) resumes too. Made by PopupHelper::CreatePausePopup once
// GameManager has paused; it ends with the level's scene if that goes first.
class PausePopup : public Popup {
public:
    engine::Ref<engine::Text> _title;
    engine::Ref<engine::GameObject> _buttons;
    float _countdownStepSec = 1.f;

    void Update() override;
    void OnResume();
    void OnRestart();
    void OnHome();

    bool IsCountingDown() const { return m_counting; }

private:
    engine::Routine CountDown();
    bool m_counting = false;
    bool m_done = false;
};
