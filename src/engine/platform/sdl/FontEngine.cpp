/*
 * Measures lines of text and turns them into images through SDL_ttf. The measuring and drawing
 * calls get their font from FontFor, which opens it on first use from bytes that FontFile loads,
 * and both results are cached in the FontState of the current World. An open font goes on reading
 * those bytes, so they must outlive it; Shutdown and the destructor both keep that order.
 */
#include "engine/platform/FontEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <climits>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SurfaceImage.h"
#include "engine/storage/AppPaths.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct FontState {
    std::map<std::string, std::vector<uint8_t>> files;  // by name; empty: not found
    // Keyed by font name, style and pixel size; a null value records a font that could not be
    // opened.
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    bool initFailed = false;
    bool missingLogged = false;

    FontState() = default;
    FontState(const FontState&) = delete;
    FontState& operator=(const FontState&) = delete;
    // The body runs before the members are destroyed, so the fonts close while their file bytes
    // still exist.
    ~FontState() {
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
    }
};
FontState& State() { return CurrentWorld().Get<FontState>(); }
std::map<std::tuple<std::string, int, int>, TTF_Font*>& Fonts() { return State().fonts; }

// The bytes of a font file, read once and kept while any size of it is open (SDL_ttf
// reads the file as it draws). From the assets folder, else the system's DejaVu copy.
const std::vector<uint8_t>* FontFile(const std::string& name) {
    auto& files = State().files;
    if (auto it = files.find(name); it != files.end()) return it->second.empty() ? nullptr : &it->second;
    // Inserting the entry first means a failed lookup leaves it empty, and the disk is not
    // searched again. Map nodes do not move, so the returned pointer survives later insertions.
    std::vector<uint8_t>& bytes = files[name];
    const std::string file = name + ".ttf";
    if (auto asset = AppPaths::ReadAsset("fonts/" + file)) {
        bytes = std::move(*asset);
    } else if (FileBytes system = Files::ReadInside("/usr/share/fonts/truetype/dejavu", file)) {
        bytes = std::move(system.bytes);
    }
    return bytes.empty() ? nullptr : &bytes;
}

// The font for a style; bold uses the "-Bold" file when there is one, else a synthetic bold.
TTF_Font* FontFor(const TextStyle& style) {
    if (State().initFailed) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        State().initFailed = true;
        Log::Error(std::string("FontEngine: TTF_Init failed: ") + TTF_GetError());
        return nullptr;
    }
    // The key holds what was asked for, not the file that answered, so fallbacks are cached too.
    // Bold with neither a "-Bold" nor a regular file ends as DejaVuSans with synthetic bold.
    auto key = std::make_tuple(style.font, static_cast<int>(style.style), style.pixelSize);
    if (auto it = Fonts().find(key); it != Fonts().end()) return it->second;
    const std::vector<uint8_t>* file = nullptr;
    bool synthetic = false;
    if (style.style == FontStyle::Bold) {
        file = FontFile(style.font + "-Bold");
        if (!file) synthetic = true;
    }
    if (!file) file = FontFile(style.font);
    if (!file) file = FontFile("DejaVuSans");
    TTF_Font* font = nullptr;
    // SDL takes the size as an int. The 1 makes SDL_ttf close the stream, but the bytes stay ours.
    if (file && file->size() <= static_cast<size_t>(INT_MAX))
        font = TTF_OpenFontRW(SDL_RWFromConstMem(file->data(), static_cast<int>(file->size())), 1, style.pixelSize);
    if (!font) {
        if (!State().missingLogged) Log::Error("FontEngine: no font for \"" + style.font + "\"");
        State().missingLogged = true;
    } else if (synthetic) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    Fonts()[key] = font;
    return font;
}
}  // namespace

int FontEngine::MeasureWidth(const std::string& line, const TextStyle& style) {
    if (line.empty()) return 0;
    TTF_Font* f = FontFor(style);
    // Without a font, guess half the pixel size per byte: 10 bytes at 16 px give 80.
    if (!f) return static_cast<int>(line.size()) * style.pixelSize / 2;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

int FontEngine::LineHeight(const TextStyle& style) {
    TTF_Font* f = FontFor(style);
    return f ? TTF_FontLineSkip(f) : style.pixelSize;
}

std::optional<DecodedImage> FontEngine::Rasterize(const std::string& line, const TextStyle& style) {
    TTF_Font* f = FontFor(style);
    if (!f || line.empty()) return std::nullopt;
    return TakeSurface(TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255}));
}

void FontEngine::Shutdown() {
    // Fonts close before their bytes are freed and before SDL_ttf quits.
    for (auto& [key, font] : Fonts())
        if (font) TTF_CloseFont(font);
    Fonts().clear();
    State().files.clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace engine
