/*
 * Lets one choice end the pause. m_counting covers the countdown and m_done everything after a
 * choice has taken effect; the buttons and Update check both, so a second press does nothing. Each
 * way out tells GameManager first and then closes the popup.
 */
#include "ui/popups/PausePopup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalManager.h"
#include "ui/SoundManager.h"
#include "ui/TransitionManager.h"

namespace {
void PlayButtonSound() {
    if (GlobalManager* global = GlobalManager::Instance())
        if (SoundManager* sound = global->Sound()) sound->PlaySoundEffect("buttonDefault");
}
}  // namespace

void PausePopup::Update() {
    Popup::Update();
    if (!m_counting && !m_done &&
        (engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetKeyDown(engine::KeyCode::PadStart)))
        OnResume();
}

void PausePopup::OnResume() {
    if (m_counting || m_done) return;
    PlayButtonSound();
    m_counting = true;
    // Hidden for the count, which then runs to its end: Escape does not cancel it.
    if (engine::GameObject* buttons = _buttons.Get()) buttons->SetActive(false);
    StartCoroutine(CountDown());
}

engine::Routine PausePopup::CountDown() {
    for (int n = 3; n > 0; --n) {
        if (engine::Text* title = _title.Get()) title->SetText(std::to_string(n));
        // Waits on real time, so the count advances even if game time is stopped. With the default
        // step of 1 s it lasts 3 s.
        co_await engine::WaitForSecondsRealtime(_countdownStepSec);
    }
    m_counting = false;
    // Set as the counting flag drops, so input stays blocked while the popup closes.
    m_done = true;
    if (GameManager* gm = GameManager::Instance()) gm->Resume();
    OnClickPopupBackground();
}

void PausePopup::OnRestart() {
    if (m_counting || m_done) return;
    PlayButtonSound();
    m_done = true;
    if (GameManager* gm = GameManager::Instance()) gm->RestartGame();
    OnClickPopupBackground();
}

void PausePopup::OnHome() {
    if (m_counting || m_done) return;
    PlayButtonSound();
    m_done = true;
    if (GameManager* gm = GameManager::Instance()) gm->LeaveWhilePaused();
    TransitionManager::LoadMainMenuSnece();
    OnClickPopupBackground();
}
