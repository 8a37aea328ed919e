#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Font.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

// Building blocks of the menu and its song cards, in the 1080 x 1920 layout units of the
// popups: objects placed from their parent's centre, menu art (a file under
// assets/art/ui/menu, without ".svg"), labels and tappable images.
namespace MenuLayout {

engine::GameObject* Place(engine::Transform* parent, const std::string& name, engine::Vector2 position,
                          engine::Vector2 size);
// An image of the menu art; a flat `fallback` plate when the art is missing.
engine::Image* Art(engine::GameObject* go, const std::string& art, engine::Color fallback = {0.1f, 0.04f, 0.2f, 1});
engine::Image* ArtAt(engine::Transform* parent, const std::string& name, const std::string& art,
                     engine::Vector2 position, engine::Vector2 size);
engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text,
                    engine::Vector2 position, engine::Vector2 size, float fontSize, engine::Color color,
                    engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter,
                    engine::FontStyle style = engine::FontStyle::Bold);
// Makes `go` a button that zooms while pressed and plays "buttonDefault".
engine::Button* Tappable(engine::GameObject* go);

}  // namespace MenuLayout
