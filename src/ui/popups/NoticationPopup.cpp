#include "ui/popups/NoticationPopup.h"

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

std::string NoticationPopup::text() const {
    const engine::Text* label = _noticationTmp.Get();
    return label ? label->text() : std::string();
}
