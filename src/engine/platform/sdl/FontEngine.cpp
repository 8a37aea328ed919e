#include "engine/platform/FontEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SurfaceImage.h"
#include "engine/storage/AppPaths.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct FontState {
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    bool initFailed = false;
    bool missingLogged = false;

    FontState() = default;
    FontState(const FontState&) = delete;
    FontState& operator=(const FontState&) = delete;
    ~FontState() {
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
    }
};
FontState& State() { return CurrentWorld().Get<FontState>(); }
std::map<std::tuple<std::string, int, int>, TTF_Font*>& Fonts() { return State().fonts; }

std::string FindFontFile(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> dirs;
    dirs.push_back(AppPaths::AssetsDir() / "fonts");
    dirs.push_back("/usr/share/fonts/truetype/dejavu");
    for (const auto& d : dirs) {
        fs::path p = d / (name + ".ttf");
        if (fs::exists(p, ec)) return p.string();
    }
    return {};
}

// The font for a style; bold uses the "-Bold" file when there is one, else a synthetic bold.
TTF_Font* FontFor(const TextStyle& style) {
    if (State().initFailed) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        State().initFailed = true;
        Log::Error(std::string("FontEngine: TTF_Init failed: ") + TTF_GetError());
        return nullptr;
    }
    auto key = std::make_tuple(style.font, static_cast<int>(style.style), style.pixelSize);
    if (auto it = Fonts().find(key); it != Fonts().end()) return it->second;
    std::string file;
    bool synthetic = false;
    if (style.style == FontStyle::Bold) {
        file = FindFontFile(style.font + "-Bold");
        if (file.empty()) synthetic = true;
    }
    if (file.empty()) file = FindFontFile(style.font);
    if (file.empty()) file = FindFontFile("DejaVuSans");
    TTF_Font* font = nullptr;
    if (!file.empty()) font = TTF_OpenFont(file.c_str(), style.pixelSize);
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
    for (auto& [key, font] : Fonts())
        if (font) TTF_CloseFont(font);
    Fonts().clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace engine
