#pragma once

#include <string>

namespace engine {

enum class FontStyle { Normal, Bold };

// Where a text sits in its box: Unity-style names, upper row first.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The text look that rasterising and measuring depend on. `font` names a file under
// assets/fonts without ".ttf" ("DejaVuSans"); an unknown name falls back to DejaVu Sans.
// `pixelSize` is the glyph height in device pixels. A value type.
struct TextStyle {
    std::string font = "DejaVuSans";
    FontStyle style = FontStyle::Normal;
    int pixelSize = 32;
    bool operator==(const TextStyle&) const = default;
};

}  // namespace engine
