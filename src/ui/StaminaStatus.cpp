/*
 * Writes the text once, into the assigned label or one found on its own object.
 */
#include "ui/StaminaStatus.h"

#include "engine/core/GameObject.h"

void StaminaStatus::Start() {
    if (!m_tmpLevel) m_tmpLevel = GetComponent<engine::Text>();
    if (engine::Text* text = m_tmpLevel.Get()) text->SetText("10");
}
