#pragma once

// The engine's show-case scene "Demo": sprites from a PNG and an SVG, solid shapes, a sprite
// mask, a line, particles, world text, and a canvas with a button, a radial fill and a
// scrolling list. What `strumline` opens until the game's own scenes take over.
namespace DemoScene {
void Register();
}  // namespace DemoScene
