#pragma once

namespace engine {
class Scene;
}
struct GameTuning;

// The "Game" scene from scene data: registers its builder and the object templates it
// uses. The builder reads assets/gameplay/game.json each time the scene is built.
namespace GameScene {
void Register();
void Build(engine::Scene& scene);
void Build(engine::Scene& scene, const GameTuning& tuning);
// The object templates of the level (obstacles, effects, pick-ups); safe to call again.
void RegisterTemplates(const GameTuning& tuning);
}  // namespace GameScene
