/*
 * Breaks text into measured lines and keeps a texture for each line that is drawn.
 * TextLayout::Make splits at newlines and passes each paragraph to WrapParagraph, which appends to
 * the shared result. TextCache is separate: Get rasterises on a miss and marks the entry as used,
 * while EndFrame ages the entries, which live in the current world.
 */
#include "engine/render/TextLayout.h"

#include <map>
#include <memory>
#include <tuple>

#include "engine/platform/FontEngine.h"
#include "engine/render/Texture.h"
#include "engine/core/World.h"

namespace engine {

namespace {
void WrapParagraph(const std::string& para, const TextStyle& style, int wrapWidthPx, TextLayout& out) {
    if (wrapWidthPx <= 0 || para.empty()) {
        out.lines.push_back({para, FontEngine::MeasureWidth(para, style)});
        return;
    }
    std::string line;
    int lineWidth = 0;
    size_t i = 0;
    // The bound includes para.size() so that a trailing space still yields a last, empty word.
    // After the final word i becomes size + 1, which ends the loop.
    while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        if (sp == std::string::npos) sp = para.size();
        std::string word = para.substr(i, sp - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        int w = FontEngine::MeasureWidth(candidate, style);
        // Measuring the joined text counts the space too: with a limit of 100, words of 60 and 50
        // go on separate lines. The check for an empty line lets an overlong word through instead
        // of pushing a blank line before it.
        if (!line.empty() && w > wrapWidthPx) {
            out.lines.push_back({line, lineWidth});
            line = word;
            lineWidth = FontEngine::MeasureWidth(word, style);
        } else {
            line = std::move(candidate);
            lineWidth = w;
        }
        i = sp + 1;
    }
    out.lines.push_back({line, lineWidth});
}

struct Entry {
    std::shared_ptr<Texture> texture;
    int idleFrames = 0;
};
using Key = std::tuple<std::string, std::string, int, int>;
struct TextCacheState {
    std::map<Key, Entry> entries;
};
std::map<Key, Entry>& Entries() { return CurrentWorld().Get<TextCacheState>().entries; }
constexpr int kMaxIdleFrames = 180;
}  // namespace

TextLayout TextLayout::Make(const std::string& text, const TextStyle& style, int wrapWidthPx) {
    TextLayout out;
    out.lineHeightPx = FontEngine::LineHeight(style);
    size_t start = 0;
    while (true) {
        // Empty pieces count as lines: "a\n" gives "a" and "", and an empty text gives one empty
        // line, so the height is at least one line.
        size_t nl = text.find('\n', start);
        WrapParagraph(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), style, wrapWidthPx,
                      out);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    for (auto& l : out.lines) out.widthPx = std::max(out.widthPx, l.widthPx);
    return out;
}

const Texture* TextCache::Get(const std::string& line, const TextStyle& style) {
    if (line.empty() || style.pixelSize <= 0) return nullptr;
    Key key{line, style.font, static_cast<int>(style.style), style.pixelSize};
    auto it = Entries().find(key);
    if (it == Entries().end()) {
        auto img = FontEngine::Rasterize(line, style);
        Entry e;
        // A failed rasterisation is stored with a null texture, so it is not tried again while the
        // line keeps being requested.
        if (img && img->width > 0 && img->height > 0)
            e.texture = Texture::FromPixels(img->width, img->height, std::move(img->rgba));
        it = Entries().emplace(std::move(key), std::move(e)).first;
    }
    it->second.idleFrames = 0;
    return it->second.texture.get();
}

void TextCache::EndFrame() {
    for (auto it = Entries().begin(); it != Entries().end();) {
        // Get resets the count to 0, so an entry goes on the 181st EndFrame in a row without a
        // request. Pointers from Get must not be kept beyond that.
        if (++it->second.idleFrames > kMaxIdleFrames)
            it = Entries().erase(it);
        else
            ++it;
    }
}

size_t TextCache::size() { return Entries().size(); }
void TextCache::Clear() { Entries().clear(); }

}  // namespace engine
