/*
 * Polls the stored level every frame and rewrites the text when it changes.
 */
#include "ui/LevelStatus.h"

#include <string>

#include "engine/core/GameObject.h"
#include "progress/UserDataHelper.h"

void LevelStatus::Start() {
    if (!m_tmpLevel) m_tmpLevel = GetComponent<engine::Text>();
    Show(UserDataHelper::UserData().Level());
}

void LevelStatus::Update() {
    const int32_t level = UserDataHelper::UserData().Level();
    if (level != m_level) Show(level);
}

void LevelStatus::Show(int32_t level) {
    // Keeps the raw level: 0 is drawn as "1" but still compares equal next frame.
    m_level = level;
    if (engine::Text* text = m_tmpLevel.Get()) text->SetText(std::to_string(level == 0 ? 1 : level));
}
