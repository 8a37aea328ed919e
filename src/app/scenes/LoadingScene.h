#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine
class LoadingPopup;

// The "Loading" scene: the Loading controller and the loading screen in its loading-scene
// use. MakeLoadingScreen builds the screen itself, which the menu reuses over its songs.
namespace LoadingScene {
void Register();
void Build(engine::Scene& scene);
LoadingPopup* MakeLoadingScreen(engine::Transform* parent);
}  // namespace LoadingScene
