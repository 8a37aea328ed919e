#pragma once

#include <optional>
#include <string>

#include "engine/platform/ImageCodec.h"
#include "engine/render/Font.h"

namespace engine {

// Text measuring and rasterising over SDL2_ttf, with the fonts under
// the assets folder's fonts/ opened once per (file, pixel size). Works without a window.
// Static; Shutdown closes the fonts.
class FontEngine {
public:
    // Width of one line in pixels at the style's size.
    static int MeasureWidth(const std::string& line, const TextStyle& style);
    // Line advance in pixels.
    static int LineHeight(const TextStyle& style);
    // White glyphs with alpha (the renderer tints them), one line.
    static std::optional<DecodedImage> Rasterize(const std::string& line, const TextStyle& style);
    static void Shutdown();
};

}  // namespace engine
