#pragma once

namespace engine {
class Transform;
}

// The menu's popup buttons along the bottom of the screen: settings, the shop (shaking while
// the player can afford a guitar, checked again whenever a popup asks) and the daily gift
// with its countdown; and the level-up popup when the player reached a level since the
// menu last showed one. One call from the menu's builder; they live with the menu.
namespace MenuButtons {

void Build(engine::Transform* canvas);

}  // namespace MenuButtons
