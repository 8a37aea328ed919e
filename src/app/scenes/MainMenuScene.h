#pragma once

#include <string>

namespace engine {
class Scene;
}
class SongConfig;

// The "MainMenu" scene: until the song list arrives, a title and one button per catalog
// song. PlaySong is the play path a song card takes (and the command line's --song):
// the song becomes current and the loading screen opens over the menu.
namespace MainMenuScene {
void Register();
void Build(engine::Scene& scene);
// False when the menu is not the active scene or the song is unknown.
bool PlaySong(const std::string& name);

// A song to play as soon as the menu opens (the command line's --song); cleared when taken.
// Kept in the world, for its run.
std::string& requestedSong();
}  // namespace MainMenuScene
