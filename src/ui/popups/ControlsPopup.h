#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "gameplay/KeyBindings.h"
#include "ui/popups/Popup.h"

namespace engine {
class Text;
}

// The controls screen, opened from the settings: the key of each lane and of the power.
// Tapping a key's button waits for a key ("PRESS A KEY"): the next key pressed is bound
// (one bound elsewhere swaps places), Escape cancels. A reset brings back F, J and Space.
// It also tells how a game controller and a mouse play. Made by
// PopupHelper::CreateControlsPopup.
class ControlsPopup : public Popup {
public:
    std::array<engine::Ref<engine::Text>, 3> _keyTmp;
    engine::Ref<engine::Text> _hintTmp;

    void InitPopup() override;
    void Update() override;
    // The buttons.
    void OnCapture(KeyAction action);
    void OnReset();
    void OnClose();

    std::optional<KeyAction> Capturing() const { return m_capturing; }
    // "F", "SPACE", "LEFT SHIFT", "1": a key as the screen shows it.
    static std::string KeyLabel(engine::KeyCode key);

private:
    void ShowKeys();
    std::optional<KeyAction> m_capturing;
    bool m_captureFresh = false;
};
