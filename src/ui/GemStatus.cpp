/*
 * Writes the gem count into a label, once from the saved data at Start and then on each change
 * event; m_subscribed limits removal to a handler that was added.
 */
#include "ui/GemStatus.h"

#include <string>

#include "engine/core/GameObject.h"
#include "gameplay/EventHanlder.h"
#include "progress/UserDataHelper.h"

void GemStatus::Start() {
    // A label wired in the layout takes precedence over the one on this object.
    if (!m_tmpLevel) m_tmpLevel = GetComponent<engine::Text>();
    EventHanlder::onGemChanged().Add(this, &GemStatus::OnGemChanged);
    m_subscribed = true;
    OnGemChanged(UserDataHelper::UserData().Gem());
}

void GemStatus::OnDestroy() {
    if (m_subscribed) EventHanlder::onGemChanged().Remove(this, &GemStatus::OnGemChanged);
}

void GemStatus::OnGemChanged(int32_t gem) {
    if (engine::Text* text = m_tmpLevel.Get()) text->SetText(std::to_string(gem));
}
