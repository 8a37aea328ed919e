#pragma once

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The song card template (layout and art): a 1000 x 200 card with the disc and preview
// button on the left, name, stars and score or the lock line in the middle, the favourite
// heart, and the play button (or the gem price, or the unlock level) on the right.
namespace SongCardTemplate {

inline constexpr float kWidth = 1000;
inline constexpr float kHeight = 200;

engine::GameObject* Build(engine::Transform* parent);
// The result popup's next-song card (860 x 200) at `position` under `parent`.
engine::GameObject* BuildNextSong(engine::Transform* parent, engine::Vector2 position);
// Puts the song card and the loading screen into the PrefabsFactory asset (made by
// PopupTemplates::Register).
void Register();

}  // namespace SongCardTemplate
