/*
 * Random sprite picks for hold dots and bullets, drawn from the effects generator so they leave
 * the level's own random sequence unchanged.
 */
#include "gameplay/GlobalManager.h"

#include "gameplay/GameManager.h"

namespace {
engine::SpritePtr Pick(const std::vector<engine::SpritePtr>& list) {
    // Guards size() - 1 below, which would wrap around for an empty list.
    if (list.empty()) return nullptr;
    std::uniform_int_distribution<size_t> pick(0, list.size() - 1);
    return list[pick(GameManager::EffectRandom())];
}
}  // namespace

engine::SpritePtr GlobalManager::GetSpriteNodeDecor() const { return Pick(m_listSpriteNodeDecor); }
engine::SpritePtr GlobalManager::GetSpriteBullet() const { return Pick(m_listSpriteBullet); }
