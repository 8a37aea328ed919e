/*
 * Shows one message and keeps the home effect off from InitPopup until OnClose. Several messages
 * may be stacked under one parent, and Update uses sibling order to decide which of them Escape
 * closes.
 */
#include "ui/popups/NoticationPopup.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "gameplay/EventHanlder.h"

void NoticationPopup::Construct(const std::string& text) {
    if (engine::Text* label = _noticationTmp.Get()) label->SetText(text);
}

void NoticationPopup::InitPopup() {
    Popup::InitPopup();
    EventHanlder::OnShowUIHomeEffect(false);
}

void NoticationPopup::OnClose() {
    EventHanlder::OnShowUIHomeEffect(true);
    _transitionSequence.PlayBackwards();
}

void NoticationPopup::Update() {
    Popup::Update();
    // Escape is ignored during the opening and closing animations, so the close is not started
    // twice from here.
    if (!IsShown() || IsClosing() || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    // Only the newest message answers, so one press closes one.
    const engine::Transform* parent = transform()->parent();
    // With three siblings only the one at index 2 goes on; a popup without a parent answers too.
    if (parent && transform()->GetSiblingIndex() != parent->childCount() - 1) return;
    OnClose();
}

std::string NoticationPopup::text() const {
    const engine::Text* label = _noticationTmp.Get();
    return label ? label->text() : std::string();
}
