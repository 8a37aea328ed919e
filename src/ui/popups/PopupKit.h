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

// Building blocks of the popup templates, in the game's look: the popup root that covers
// its parent, the content root (the child that scales when the popup opens) on a neon
// panel, labels and pill buttons that zoom when pressed and click when tapped. Positions
// and sizes are units of the 1080 x 1920 reference layout, whatever the canvas's own
// reference size: the content root carries the scale between the two.
namespace PopupKit {

inline constexpr float kLayoutWidth = 1080.f;

enum class ButtonStyle { Gold, Cyan };

// Canvas units per layout unit under `parent` (0.5 on a 540 x 960 canvas).
float LayoutScale(engine::Transform* parent);

// The popup's own object: a UI object stretched over the whole of `parent`.
engine::GameObject* MakeRoot(const std::string& name, engine::Transform* parent);
// The content root under `root` (make it first: it must be child 0), centred, with the
// panel art `panelArt` (a file under assets/art/ui, without ".svg") at `size`. Panels
// drawn so far, at their sizes: panel_notification 860 x 560, panel_medium 920 x 1100,
// panel_large 960 x 1480, panel_result 960 x 1700 (vector art does not nine-slice: keep a panel at its size).
engine::GameObject* MakeContent(engine::GameObject* root, engine::Vector2 size, const std::string& panelArt);
// A label centred at `position` (from the centre of `parent`) in a box of `size`.
engine::Text* MakeLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                        engine::Vector2 position, engine::Vector2 size, float fontSize,
                        engine::Color color = engine::Color::white(),
                        engine::FontStyle style = engine::FontStyle::Bold);
// A popup's heading: gold, large, bold, on one line.
engine::Text* MakeTitle(engine::Transform* parent, const std::string& text, engine::Vector2 position,
                        engine::Vector2 size = {700, 110});
// The round X in a popup's corner; it zooms while pressed and plays "buttonDefault". The
// caller binds it (as a rule to the popup's close).
engine::Button* MakeCloseButton(engine::Transform* parent, engine::Vector2 position);
// A pill button with a centred label; it zooms while pressed and plays "buttonDefault".
engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label,
                           engine::Vector2 position, ButtonStyle style = ButtonStyle::Gold,
                           engine::Vector2 size = {360, 140});

// A status counter (gems, stamina, level): a pill plate at `position` (from the centre of
// `parent`) with the icon `iconArt` (a file under assets/art/ui, without ".svg") at its left
// and the returned label for the number; the caller puts the counter component beside it.
engine::Text* MakeCounter(engine::Transform* parent, const std::string& name, const std::string& iconArt,
                          engine::Vector2 position);

// The colours of the look.
inline constexpr engine::Color kTextLight{1.f, 0.97f, 1.f, 1.f};
inline constexpr engine::Color kTextDark{0.09f, 0.03f, 0.16f, 1.f};
inline constexpr engine::Color kGold{1.f, 0.82f, 0.24f, 1.f};
inline constexpr engine::Color kCyan{0.12f, 0.89f, 1.f, 1.f};
inline constexpr engine::Color kHot{1.f, 0.24f, 0.95f, 1.f};

}  // namespace PopupKit
