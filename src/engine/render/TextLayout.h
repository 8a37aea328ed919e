#pragma once

#include <string>
#include <vector>

#include "engine/render/Font.h"

namespace engine {

// Lines of a text at a pixel size: split at '\n' and, when wrapWidthPx > 0, at spaces so
// no line is wider than that (a single word wider than it gets a line of its own).
// Measures with FontEngine. A value made for one draw or one size query.
struct TextLayout {
    struct Line {
        std::string text;
        int widthPx = 0;
    };
    std::vector<Line> lines;
    int lineHeightPx = 0;
    int widthPx = 0;  // widest line
    int heightPx() const { return lineHeightPx * static_cast<int>(lines.size()); }

    static TextLayout Make(const std::string& text, const TextStyle& style, int wrapWidthPx = 0);
};

// Cached text textures by (line, style): a line is rasterised once and reused while it
// is drawn; lines not drawn for a few seconds' worth of frames are dropped. Static.
class TextCache {
public:
    static const class Texture* Get(const std::string& line, const TextStyle& style);
    // Called once per built frame: ages entries and drops the stale ones.
    static void EndFrame();
    static size_t size();
    static void Clear();
};

}  // namespace engine
