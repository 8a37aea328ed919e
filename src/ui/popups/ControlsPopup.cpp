/*
 * Rebinds keys through a small capture state held in m_capturing: empty means idle, otherwise it
 * names the action waiting for a key. OnCapture sets it, and Update resolves it by polling the
 * input on later frames. The bindings themselves live in KeyBindings; ShowKeys redraws the labels
 * from them after each change.
 */
#include "ui/popups/ControlsPopup.h"

#include <cctype>

#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace {
constexpr const char* kIdleHint = "TAP A KEY TO CHANGE IT";
}  // namespace

std::string ControlsPopup::KeyLabel(engine::KeyCode key) {
    // Digits are turned into their character by distance from Alpha0, so Alpha7 becomes "7" and
    // not the enumerator's name.
    if (key >= engine::KeyCode::Alpha0 && key <= engine::KeyCode::Alpha9)
        return std::string(
            1, static_cast<char>('0' + (static_cast<int>(key) - static_cast<int>(engine::KeyCode::Alpha0))));
    const std::string name = engine::KeyCodeName(key);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A space goes in only where a capital follows a small letter: "LeftShift" becomes "LEFT
        // SHIFT" and "F" stays as it is.
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[i - 1]))) out += ' ';
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

void ControlsPopup::InitPopup() {
    Popup::InitPopup();
    ShowKeys();
}

void ControlsPopup::Update() {
    Popup::Update();
    if (IsClosing()) return;
    if (!m_capturing) {
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnClose();
        return;
    }
    // The press that started the capture is not its answer.
    if (m_captureFresh) {
        m_captureFresh = false;
        return;
    }
    // Tested before the scan, so Escape cancels the capture and is not offered as a binding.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        m_capturing.reset();
        ShowKeys();
        return;
    }
    for (int k = 1; k < static_cast<int>(engine::KeyCode::Count); ++k) {
        const auto key = static_cast<engine::KeyCode>(k);
        // A key that cannot be bound is passed over and the capture goes on waiting. If several
        // are pressed in one frame, the lowest code wins.
        if (!engine::Input::GetKeyDown(key) || !KeyBindings::CanBind(key)) continue;
        KeyBindings::Bind(*m_capturing, key);
        m_capturing.reset();
        ShowKeys();
        return;
    }
}

void ControlsPopup::OnCapture(KeyAction action) {
    if (IsClosing()) return;
    // Choosing another action during a capture simply moves the capture to it.
    m_capturing = action;
    m_captureFresh = true;
    ShowKeys();
}

void ControlsPopup::OnReset() {
    if (IsClosing()) return;
    KeyBindings::Reset();
    m_capturing.reset();
    ShowKeys();
}

void ControlsPopup::OnClose() {
    if (IsClosing()) return;
    m_capturing.reset();
    OnClickPopupBackground();
}

void ControlsPopup::ShowKeys() {
    for (size_t i = 0; i < _keyTmp.size(); ++i)
        if (engine::Text* t = _keyTmp[i].Get()) {
            // The label's index is the action's value, so the order of _keyTmp has to match
            // KeyAction.
            const auto action = static_cast<KeyAction>(i);
            t->SetText(m_capturing == action ? "PRESS A KEY" : KeyLabel(KeyBindings::Key(action)));
        }
    if (engine::Text* hint = _hintTmp.Get()) hint->SetText(m_capturing ? "ESCAPE CANCELS" : kIdleHint);
}
