#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <thread>
#include <tuple>

#include "engine/core/AppEvents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/input/OverlayInput.h"
#include "engine/platform/ImageCodec.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex to be drawn as is");
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
// A sleep overruns by the kernel's timer slack (50 us by default on Linux) and more when
// the machine is busy; the frame pacer spins for at most this long after sleeping.
constexpr double kPaceSpinSec = 0.0002;

KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        default: return KeyCode::None;
    }
}

SDL_Keycode ToSdlKey(KeyCode key) {
    const int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z) return SDLK_a + (k - static_cast<int>(KeyCode::A));
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) return SDLK_0 + (k - static_cast<int>(KeyCode::Alpha0));
    if (key >= KeyCode::F1 && key <= KeyCode::F12) return SDLK_F1 + (k - static_cast<int>(KeyCode::F1));
    switch (key) {
        case KeyCode::Space: return SDLK_SPACE;
        case KeyCode::Return: return SDLK_RETURN;
        case KeyCode::Escape: return SDLK_ESCAPE;
        case KeyCode::Backspace: return SDLK_BACKSPACE;
        case KeyCode::Tab: return SDLK_TAB;
        case KeyCode::Delete: return SDLK_DELETE;
        case KeyCode::Left: return SDLK_LEFT;
        case KeyCode::Right: return SDLK_RIGHT;
        case KeyCode::Up: return SDLK_UP;
        case KeyCode::Down: return SDLK_DOWN;
        case KeyCode::LeftShift: return SDLK_LSHIFT;
        case KeyCode::RightShift: return SDLK_RSHIFT;
        case KeyCode::LeftControl: return SDLK_LCTRL;
        case KeyCode::RightControl: return SDLK_RCTRL;
        case KeyCode::LeftAlt: return SDLK_LALT;
        case KeyCode::RightAlt: return SDLK_RALT;
        case KeyCode::BackQuote: return SDLK_BACKQUOTE;
        case KeyCode::Home: return SDLK_HOME;
        case KeyCode::End: return SDLK_END;
        case KeyCode::PageUp: return SDLK_PAGEUP;
        case KeyCode::PageDown: return SDLK_PAGEDOWN;
        default: return SDLK_UNKNOWN;
    }
}

KeyCode MapPadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return KeyCode::PadA;
        case SDL_CONTROLLER_BUTTON_B: return KeyCode::PadB;
        case SDL_CONTROLLER_BUTTON_X: return KeyCode::PadX;
        case SDL_CONTROLLER_BUTTON_Y: return KeyCode::PadY;
        case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::PadBack;
        case SDL_CONTROLLER_BUTTON_START: return KeyCode::PadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::PadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::PadDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::PadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::PadDpadRight;
        default: return KeyCode::None;
    }
}

int ToSdlPadButton(KeyCode key) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (MapPadButton(static_cast<Uint8>(b)) == key) return b;
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// Scripted pads take instance ids no real device gets (SDL counts them up from 0).
SDL_JoystickID ScriptPadId(int pad) { return -1000 - pad; }

// The touch device scripted fingers claim to come from.
constexpr SDL_TouchID kScriptTouch = 0x5C21;

struct GpuTexture {
    SDL_Texture* texture = nullptr;
    int64_t lastUsed = 0;
    bool prewarmed = false;  // a size the current scene asked for up front
    bool opaque = false;     // every pixel's alpha is full
    uint64_t revision = 0;   // of the pixels last uploaded
};

// A cached sorting group's picture, field-sized, and what it was drawn from.
struct LayerTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t signature = 0;
    bool valid = false;
    int64_t lastUsed = 0;
};

// Frames a cached picture is kept unshown before its memory goes.
constexpr int64_t kLayerKeepFrames = 180;

bool FullAlpha(const DrawVertex* v, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (v[i].a != 255) return false;
    return true;
}

// The triangles of `v` that show anything into `out`; false (and `out` untouched) when
// every one does.
bool DropInvisible(const SDL_Vertex* v, uint32_t count, std::vector<SDL_Vertex>& out) {
    auto hidden = [v](uint32_t t) { return v[t].color.a == 0 && v[t + 1].color.a == 0 && v[t + 2].color.a == 0; };
    uint32_t t = 0;
    while (t + 2 < count && !hidden(t)) t += 3;
    if (t + 2 >= count) return false;
    out.assign(v, v + t);
    for (; t + 2 < count; t += 3)
        if (!hidden(t)) out.insert(out.end(), v + t, v + t + 3);
    return true;
}

bool AllOpaque(const uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}
}  // namespace

struct SdlPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    DrawList list;
    SDL_Rect field{0, 0, Graphics::kDefaultWidth, Graphics::kDefaultHeight};
    float density = 1.f;
    int64_t frame = 0;
    uint64_t lastPace = 0;
    int vsync = -1;  // as last applied; -1 before the first frame
    uint64_t rasterCount = 0;
    uint64_t prewarmedLoad = 0;  // SceneManager::loadCount() last prewarmed
    int prewarmPasses = 0;       // left for that scene
    DrawList prewarmList;
    // Raster textures by id; vector ones by (id, raster width, raster height).
    std::map<std::tuple<uint64_t, int, int>, GpuTexture> textures;
    std::map<SDL_FingerID, int> fingers;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    std::vector<SDL_Vertex> scratch;
    bool textInput = true;  // SDL starts with text input on
    std::vector<SDL_Vertex> dropScratch;
    std::map<uint64_t, LayerTexture> layers;
    uint64_t layerDraws = 0;  // pictures drawn into a layer texture so far

    ~Impl() {
        for (auto& [id, pad] : controllers) SDL_GameControllerClose(pad);
        for (auto& [k, t] : textures) SDL_DestroyTexture(t.texture);
        for (auto& [k, l] : layers) SDL_DestroyTexture(l.texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        // The video subsystem stays up until the process ends: quitting it unloads the
        // driver's libraries (EGL on the offscreen driver) with their allocations still
        // live, and a later platform in the same process would load them again.
    }

    void UpdateGeometry() {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &dw, &dh);
        density = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.f;
        Rect r = Graphics::Letterbox(dw, dh);
        field = {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height)};
        Graphics::SetScreenSize(field.w, field.h);
        Graphics::SetPixelDensity(density);
        Graphics::SetViewport(r);
    }

    // Play-field pixels, y up, to window points: the inverse of ToField.
    Vector2 FromField(Vector2 p) const {
        return {(p.x + static_cast<float>(field.x)) / density,
                (static_cast<float>(field.h) - p.y + static_cast<float>(field.y)) / density};
    }

    // Window points to play-field pixels, y up.
    Vector2 ToField(float x, float y) const {
        float px = x * density - static_cast<float>(field.x);
        float py = y * density - static_cast<float>(field.y);
        return {px, static_cast<float>(field.h) - py};
    }

    // Text input follows the overlay: it brings up a phone's on-screen keyboard.
    void SyncTextInput() {
        const bool capture = OverlayInput::capturing();
        if (capture == textInput) return;
        textInput = capture;
        if (capture)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

    // Window points to play-field pixels, y down (an overlay's own coordinates).
    Vector2 ToOverlay(float x, float y) const {
        return {x * density - static_cast<float>(field.x), y * density - static_cast<float>(field.y)};
    }

    // While an overlay captures input, its events go there and not to the game. True when
    // the event was taken.
    bool RouteToOverlay(const SDL_Event& ev) {
        if (!OverlayInput::capturing()) return false;
        using T = OverlayEvent::Type;
        auto button = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : 2; };
        int ww = 0, wh = 0;
        switch (ev.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                OverlayInput::Queue({T::Key, MapKey(ev.key.keysym.sym), ev.type == SDL_KEYDOWN, 0, {}, {}, {}});
                return true;
            case SDL_TEXTINPUT:
                OverlayInput::Queue({T::Text, KeyCode::None, false, 0, {}, {}, ev.text.text});
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID) return true;
                OverlayInput::Queue({T::PointerButton,
                                     KeyCode::None,
                                     ev.type == SDL_MOUSEBUTTONDOWN,
                                     button(ev.button.button),
                                     ToOverlay(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)),
                                     {},
                                     {}});
                return true;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;
                OverlayInput::Queue({T::PointerMove,
                                     KeyCode::None,
                                     false,
                                     0,
                                     ToOverlay(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)),
                                     {},
                                     {}});
                return true;
            case SDL_MOUSEWHEEL:
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) return true;
                OverlayInput::Queue(
                    {T::Wheel, KeyCode::None, false, 0, {}, {ev.wheel.preciseX, ev.wheel.preciseY}, {}});
                return true;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // A finger works the overlay as the mouse's left button does.
                SDL_GetWindowSize(window, &ww, &wh);
                const Vector2 p =
                    ToOverlay(ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
                OverlayInput::Queue({T::PointerMove, KeyCode::None, false, 0, p, {}, {}});
                if (ev.type != SDL_FINGERMOTION)
                    OverlayInput::Queue({T::PointerButton, KeyCode::None, ev.type == SDL_FINGERDOWN, 0, p, {}, {}});
                if (ev.type == SDL_FINGERUP) fingers.erase(ev.tfinger.fingerId);
                return true;
            }
            default: return false;
        }
    }

    int FingerIndex(SDL_FingerID id, bool create) {
        if (auto it = fingers.find(id); it != fingers.end()) return it->second;
        if (!create) return -100;
        int n = 0;
        for (bool taken = true; taken; ++n) {
            taken = false;
            for (auto& [k, v] : fingers)
                if (v == n) taken = true;
            if (!taken) break;
        }
        fingers[id] = n;
        return n;
    }

    SDL_Texture* LayerPicture(const DrawList& list, size_t head);
    void DrawBatches(const DrawList& list, size_t from, size_t to, float alpha);

    // A layer whose picture starts with art that covers the field is opaque: it can be drawn
    // once into a texture (blending over nothing would leave its colours premultiplied).
    bool LayerIsOpaque(const DrawList& list, size_t head) {
        const auto& batches = list.batches();
        return batches[head].layerBatches > 0 && CoversField(batches[head + 1], list.vertices().data());
    }

    // What the batch at `i` (a layer head: its whole picture) hides under it.
    bool Covers(const DrawList& list, size_t i) {
        const DrawBatch& b = list.batches()[i];
        if (b.kind == DrawBatch::Kind::Layer) return b.layerAlpha >= 1.f && LayerIsOpaque(list, i);
        return CoversField(b, list.vertices().data());
    }

    // A lone axis-aligned quad of opaque art at full opacity over the whole field, unclipped.
    bool CoversField(const DrawBatch& b, const DrawVertex* all) {
        if (b.kind != DrawBatch::Kind::Triangles || !b.texture || !b.clip.IsNone() || b.vertexCount != 6) return false;
        const DrawVertex* v = all + b.firstVertex;
        if (!FullAlpha(v, 6)) return false;
        float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
        for (int i = 1; i < 6; ++i) {
            x0 = std::min(x0, v[i].x);
            x1 = std::max(x1, v[i].x);
            y0 = std::min(y0, v[i].y);
            y1 = std::max(y1, v[i].y);
        }
        for (int i = 0; i < 6; ++i)
            if ((v[i].x != x0 && v[i].x != x1) || (v[i].y != y0 && v[i].y != y1)) return false;
        if (x0 > 0 || y0 > 0 || x1 < static_cast<float>(field.w) || y1 < static_cast<float>(field.h)) return false;
        const GpuTexture* gpu = TextureFor(b.texture, b.rasterWidth, b.rasterHeight);
        return gpu && gpu->texture && gpu->opaque;
    }

    // Marks a texture as used this frame without making it.
    void KeepAlive(const Texture* t, int rw, int rh) {
        if (t->kind() != Texture::Kind::Vector) rw = rh = 0;
        if (auto it = textures.find(std::make_tuple(t->id(), rw, rh)); it != textures.end())
            it->second.lastUsed = frame;
    }

    GpuTexture* TextureFor(const Texture* t, int rw, int rh) {
        const bool vector = t->kind() == Texture::Kind::Vector;
        if (!vector) rw = rh = 0;
        auto key = std::make_tuple(t->id(), rw, rh);
        auto it = textures.find(key);
        if (it != textures.end()) {
            GpuTexture& found = it->second;
            found.lastUsed = frame;
            if (found.revision != t->revision() && found.texture && !t->pixels().empty()) {
                SDL_UpdateTexture(found.texture, nullptr, t->pixels().data(), t->width() * 4);
                found.revision = t->revision();
            }
            return &found;
        }
        DecodedImage raster;
        int w = t->width(), h = t->height();
        const uint8_t* pixels = t->pixels().empty() ? nullptr : t->pixels().data();
        if (vector) {
            std::string error;
            auto decoded = ImageCodec::DecodeSvg(t->fileBytes(), rw, rh, &error);
            ++rasterCount;
            if (!decoded) Log::Warning("SdlPlatform: cannot rasterise " + t->path() + ": " + error);
            raster = decoded ? std::move(*decoded) : DecodedImage{};
            w = raster.width;
            h = raster.height;
            pixels = raster.rgba.empty() ? nullptr : raster.rgba.data();
        }
        SDL_Texture* tex = nullptr;
        bool opaque = false;
        if (w > 0 && h > 0 && pixels) {
            opaque = AllOpaque(pixels, static_cast<size_t>(w) * static_cast<size_t>(h));
            tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
            if (tex) {
                SDL_UpdateTexture(tex, nullptr, pixels, w * 4);
                SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            }
        }
        GpuTexture& entry = textures[key];
        entry = {tex, frame, false, opaque, t->revision()};
        return &entry;
    }

    // Rasterises what the new scene can draw before its first frame shows any of it, and
    // once more on its second frame for what its Start methods made.
    void Prewarm() {
        if (SceneManager::loadCount() != prewarmedLoad) {
            prewarmedLoad = SceneManager::loadCount();
            prewarmPasses = 2;
            for (auto& [k, t] : textures) t.prewarmed = false;
        }
        if (prewarmPasses == 0) return;
        --prewarmPasses;
        SceneRenderer::BuildPrewarm(prewarmList);
        for (const DrawBatch& b : prewarmList.batches()) {
            if (!b.texture) continue;
            TextureFor(b.texture, b.rasterWidth, b.rasterHeight);
            const int w = b.texture->kind() == Texture::Kind::Vector ? b.rasterWidth : 0;
            const int h = b.texture->kind() == Texture::Kind::Vector ? b.rasterHeight : 0;
            textures[std::make_tuple(b.texture->id(), w, h)].prewarmed = true;
        }
        prewarmList.Clear();
    }

    void DropTextures() {
        for (uint64_t id : Texture::DrainReleased())
            for (auto it = textures.lower_bound({id, 0, 0}); it != textures.end() && std::get<0>(it->first) == id;) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = textures.erase(it);
            }
        // A texture lives as long as a sprite holds it, and so do its prewarmed raster and the
        // one drawn last; only other sizes (passed by during a tween) go after a while unused.
        if (frame % 60 != 0) return;
        for (auto it = layers.begin(); it != layers.end();) {
            if (frame - it->second.lastUsed > kLayerKeepFrames) {
                SDL_DestroyTexture(it->second.texture);
                it = layers.erase(it);
            } else {
                ++it;
            }
        }
        for (auto first = textures.begin(); first != textures.end();) {
            auto end = first;
            auto newest = first;
            for (; end != textures.end() && std::get<0>(end->first) == std::get<0>(first->first); ++end)
                if (end->second.lastUsed > newest->second.lastUsed) newest = end;
            for (auto it = first; it != end;) {
                if (it != newest && std::get<1>(it->first) != 0 && !it->second.prewarmed &&
                    frame - it->second.lastUsed > 300) {
                    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                    it = textures.erase(it);
                } else {
                    ++it;
                }
            }
            first = end;
        }
    }
};

SdlPlatform::SdlPlatform() : m_impl(std::make_unique<Impl>()) {}
SdlPlatform::~SdlPlatform() = default;

bool SdlPlatform::Init(const Options& o, std::string* error) {
    if (o.offscreenWithoutDisplay && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Phones keep the game upright; desktops ignore the hint.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (o.softwareRenderer) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER); asked && SDL_strcasecmp(asked, "software") == 0) {
        // Otherwise SDL backs the window surface with a GL renderer, loading EGL and a GL
        // driver (and their leaks) that a software frame never needs, and presents every
        // frame through it (a third of the CPU on a software GPU).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Read before init: SDL's own choice is what matters below, not one it was given.
    const bool driverAsked = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Without controller support the game still plays by touch, mouse and keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("SdlPlatform: no game controllers: ") + SDL_GetError());
    // With no display SDL falls back on a driver that shows nothing: a window there would
    // run unseen for ever, so say there is none unless an invisible one was asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverAsked && !o.offscreenWithoutDisplay && (driver == "offscreen" || driver == "dummy")) {
        if (error) *error = "SDL found only its " + driver + " video driver";
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    m_impl->window =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!m_impl->window) {
        if (error) *error = SDL_GetError();
        return false;
    }
    if (!o.softwareRenderer)
        m_impl->renderer = SDL_CreateRenderer(m_impl->window, -1,
                                              SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!m_impl->renderer) m_impl->renderer = SDL_CreateRenderer(m_impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_impl->renderer) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Untextured geometry blends with the draw blend mode, which a new renderer starts at
    // none: a first frame without a camera clear would draw translucent shapes opaque.
    SDL_SetRenderDrawBlendMode(m_impl->renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m_impl->renderer, &info);
    Log::Info(std::string("SdlPlatform: video driver ") + SDL_GetCurrentVideoDriver() + ", renderer " + info.name);
    m_impl->UpdateGeometry();
    m_impl->lastPace = SDL_GetPerformanceCounter();
    m_impl->vsync = o.vsync ? 1 : 0;
    Device::SetVSyncCount(m_impl->vsync);
    return true;
}

bool SdlPlatform::PollEvents(float) {
    Impl& m = *m_impl;
    bool keepRunning = true;
    m.UpdateGeometry();
    m.SyncTextInput();
    SDL_Event ev;
    int mx = 0, my = 0;
    while (SDL_PollEvent(&ev)) {
        if (m.RouteToOverlay(ev)) continue;
        switch (ev.type) {
            case SDL_QUIT: keepRunning = false; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!ev.key.repeat) Input::QueueKey(MapKey(ev.key.keysym.sym), ev.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                int id = ev.button.button == SDL_BUTTON_LEFT ? -1 : ev.button.button == SDL_BUTTON_RIGHT ? -2 : -3;
                Vector2 p = m.ToField(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                if (ev.type == SDL_MOUSEBUTTONDOWN)
                    Input::QueuePointerDown(id, p);
                else
                    Input::QueuePointerUp(id, p);
                break;
            }
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::QueuePointerMove(-1,
                                        m.ToField(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
                break;
            case SDL_MOUSEWHEEL:
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
                SDL_GetMouseState(&mx, &my);
                Input::QueueScroll(m.ToField(static_cast<float>(mx), static_cast<float>(my)),
                                   {ev.wheel.preciseX, ev.wheel.preciseY});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(m.window, &ww, &wh);
                Vector2 p = m.ToField(ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
                int id = m.FingerIndex(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
                if (id < 0) break;
                if (ev.type == SDL_FINGERDOWN) {
                    Input::QueuePointerDown(id, p);
                } else if (ev.type == SDL_FINGERMOTION) {
                    Input::QueuePointerMove(id, p);
                } else {
                    Input::QueuePointerUp(id, p);
                    m.fingers.erase(ev.tfinger.fingerId);
                }
                break;
            }
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The pictures in the layer textures are gone; draw them again.
                for (auto& [id, l] : m.layers) l.valid = false;
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
                    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    if (m.controllers.count(id)) {
                        SDL_GameControllerClose(pad);
                        break;
                    }
                    m.controllers[id] = pad;
                    Gamepads::Add(id);
                    const char* name = SDL_GameControllerName(pad);
                    Log::Info(std::string("SdlPlatform: controller connected: ") + (name ? name : "unnamed"));
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = m.controllers.find(ev.cdevice.which); it != m.controllers.end()) {
                    SDL_GameControllerClose(it->second);
                    m.controllers.erase(it);
                    Log::Info("SdlPlatform: controller disconnected");
                }
                Gamepads::Remove(ev.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (ev.type == SDL_CONTROLLERBUTTONDOWN)
                    Gamepads::Press(ev.cbutton.which, MapPadButton(ev.cbutton.button));
                else
                    Gamepads::Release(ev.cbutton.which, MapPadButton(ev.cbutton.button));
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                    ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                    Gamepads::Trigger(ev.caxis.which,
                                      ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? KeyCode::PadLeftTrigger
                                                                                       : KeyCode::PadRightTrigger,
                                      static_cast<float>(ev.caxis.value) / 32767.f);
                break;
            case SDL_APP_WILLENTERBACKGROUND: AppEvents::RaisePause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: AppEvents::RaisePause(false); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) AppEvents::RaisePause(true);
                if (ev.window.event == SDL_WINDOWEVENT_RESTORED) AppEvents::RaisePause(false);
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    AppEvents::RaiseFocusLost();
                    // Keys released while away would otherwise stay held.
                    Gamepads::ReleaseAll();
                    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
                        if (Input::GetKey(static_cast<KeyCode>(k))) Input::QueueKey(static_cast<KeyCode>(k), false);
                }
                break;
            default: break;
        }
    }
    return keepRunning;
}

void SdlPlatform::Render() {
    m_impl->UpdateGeometry();
    m_impl->Prewarm();
    SceneRenderer::BuildFrame(m_impl->list);
    ImGuiLayer::AppendTo(m_impl->list);
    Submit(m_impl->list);
    Present();
}

void SdlPlatform::Submit(const DrawList& list) {
    Impl& m = *m_impl;
    ++m.frame;
    m.DropTextures();
    SDL_Renderer* r = m.renderer;
    const auto& batches = list.batches();
    // Everything under the last opaque picture that covers the whole field is never seen:
    // start there (the backgrounds' sky hides the camera's clear and whatever lies below).
    // A layer counts as one picture; nothing starts inside one.
    size_t first = 0;
    for (size_t i = 0; i < batches.size();
         i += batches[i].kind == DrawBatch::Kind::Layer ? batches[i].layerBatches + 1 : 1)
        if (m.Covers(list, i)) first = i;
    for (size_t i = 0; i < first; ++i)
        if (batches[i].texture) m.KeepAlive(batches[i].texture, batches[i].rasterWidth, batches[i].rasterHeight);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    // The letterbox bars need the clear; a covered field does not.
    if (first == 0 || m.field.x != 0 || m.field.y != 0 || m.field.w != ow || m.field.h != oh) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    SDL_RenderSetViewport(r, &m.field);
    for (size_t i = first; i < batches.size();) {
        const DrawBatch& b = batches[i];
        if (b.kind != DrawBatch::Kind::Layer) {
            size_t run = i + 1;
            while (run < batches.size() && batches[run].kind != DrawBatch::Kind::Layer) ++run;
            m.DrawBatches(list, i, run, 1.f);
            i = run;
            continue;
        }
        const size_t end = i + 1 + b.layerBatches;
        if (b.layerAlpha <= 0.f) {
            // Faded out (the end of a cross-fade): nothing to show, nothing to blend.
        } else if (!m.LayerIsOpaque(list, i)) {
            m.DrawBatches(list, i + 1, end, b.layerAlpha);
        } else if (SDL_Texture* picture = m.LayerPicture(list, i)) {
            // Drawn whole: one quad, which at full opacity replaces what is under it.
            const auto alpha = static_cast<Uint8>(Mathf::Clamp01(b.layerAlpha) * 255.f + 0.5f);
            SDL_SetTextureBlendMode(picture, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(picture, alpha);
            SDL_RenderSetClipRect(r, nullptr);
            const SDL_Rect all{0, 0, m.field.w, m.field.h};
            SDL_RenderCopy(r, picture, nullptr, &all);
        } else {
            m.DrawBatches(list, i + 1, end, b.layerAlpha);
        }
        i = end;
    }
    SDL_RenderSetClipRect(r, nullptr);
}

// The picture of the layer headed at `head`, drawn again only when what it shows or the
// field's size changed since. Null when no target texture can be had (draw it in place).
SDL_Texture* SdlPlatform::Impl::LayerPicture(const DrawList& list, size_t head) {
    Impl& m = *this;
    SDL_Renderer* r = m.renderer;
    const DrawBatch& b = list.batches()[head];
    const size_t end = head + 1 + b.layerBatches;
    LayerTexture& l = m.layers[b.layerId];
    l.lastUsed = m.frame;
    if (l.texture && (l.width != m.field.w || l.height != m.field.h)) {
        SDL_DestroyTexture(l.texture);
        l = {};
        l.lastUsed = m.frame;
    }
    if (!l.texture) {
        l.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m.field.w, m.field.h);
        if (!l.texture) {
            m.layers.erase(b.layerId);
            return nullptr;
        }
        l.width = m.field.w;
        l.height = m.field.h;
    }
    if (l.valid && l.signature == b.layerSignature) {
        for (size_t i = head + 1; i < end; ++i) {
            const DrawBatch& c = list.batches()[i];
            if (c.texture) m.KeepAlive(c.texture, c.rasterWidth, c.rasterHeight);
        }
        return l.texture;
    }
    if (SDL_SetRenderTarget(r, l.texture) != 0) {
        Log::Warning(std::string("SdlPlatform: cannot draw into a layer texture: ") + SDL_GetError());
        SDL_DestroyTexture(l.texture);
        m.layers.erase(b.layerId);
        return nullptr;
    }
    const SDL_Rect all{0, 0, l.width, l.height};
    SDL_RenderSetViewport(r, &all);
    DrawBatches(list, head + 1, end, 1.f);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, &m.field);
    l.signature = b.layerSignature;
    l.valid = true;
    ++m.layerDraws;
    return l.texture;
}

// Batches [from, to) as they stand (no layer heads among them), opacity times `alpha`.
void SdlPlatform::Impl::DrawBatches(const DrawList& list, size_t from, size_t to, float alpha) {
    Impl& m = *this;
    SDL_Renderer* r = m.renderer;
    const auto& batches = list.batches();
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(list.vertices().data());
    const auto fade = static_cast<Uint8>(Mathf::Clamp01(alpha) * 255.f + 0.5f);
    ClipRect current;
    SDL_RenderSetClipRect(r, nullptr);
    for (size_t i = from; i < to; ++i) {
        const DrawBatch& b = batches[i];
        if (b.kind == DrawBatch::Kind::Layer) continue;
        if (b.kind == DrawBatch::Kind::Clear) {
            SDL_RenderSetClipRect(r, nullptr);
            current = {};
            auto byte = [](float f) { return static_cast<Uint8>(Mathf::Clamp01(f) * 255.f + 0.5f); };
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, byte(b.clearColor.r), byte(b.clearColor.g), byte(b.clearColor.b),
                                   byte(b.clearColor.a));
            SDL_Rect all{0, 0, m.field.w, m.field.h};
            SDL_RenderFillRect(r, &all);
            // Untextured geometry blends with the draw blend mode: put it back after the clear.
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            continue;
        }
        if (!(b.clip == current)) {
            current = b.clip;
            if (current.IsNone()) {
                SDL_RenderSetClipRect(r, nullptr);
            } else {
                SDL_Rect c{current.x, current.y, current.width, current.height};
                SDL_RenderSetClipRect(r, &c);
            }
        }
        if (!b.clip.IsNone() && (b.clip.width == 0 || b.clip.height == 0)) continue;
        GpuTexture* gpu = b.texture ? m.TextureFor(b.texture, b.rasterWidth, b.rasterHeight) : nullptr;
        SDL_Texture* tex = gpu ? gpu->texture : nullptr;
        if (b.texture && !tex) continue;
        const SDL_Vertex* v = verts + b.firstVertex;
        uint32_t count = b.vertexCount;
        if (fade != 255) {
            m.scratch.assign(v, v + count);
            for (SDL_Vertex& s : m.scratch) s.color.a = static_cast<Uint8>((s.color.a * fade + 127) / 255);
            v = m.scratch.data();
        }
        // Triangles faded to nothing still cost their blend (a hidden full-screen cover).
        if (DropInvisible(v, count, m.dropScratch)) {
            v = m.dropScratch.data();
            count = static_cast<uint32_t>(m.dropScratch.size());
            if (count == 0) continue;
        }
        // Opaque art at full opacity replaces what is under it: no blend, no read of the
        // pixels below (most of a software rasteriser's cost on the backgrounds).
        const bool replace =
            fade == 255 && gpu && gpu->opaque && FullAlpha(list.vertices().data() + b.firstVertex, b.vertexCount);
        if (replace) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(r, tex, v, static_cast<int>(count), nullptr, 0);
        if (replace) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderSetClipRect(r, nullptr);
}

void SdlPlatform::Present() { SDL_RenderPresent(m_impl->renderer); }

void SdlPlatform::Inject(const InjectedInput& input) {
    Impl& m = *m_impl;
    SDL_Event ev{};
    if (input.type == InjectedInput::Type::Text) {
        // SDL carries typed text in short pieces; cut only between UTF-8 sequences.
        const size_t room = sizeof(ev.text.text) - 1;
        for (size_t at = 0; at < input.text.size();) {
            size_t n = std::min(room, input.text.size() - at);
            while (n > 0 && at + n < input.text.size() &&
                   (static_cast<unsigned char>(input.text[at + n]) & 0xc0) == 0x80)
                --n;
            if (n == 0) break;
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = SDL_GetWindowID(m.window);
            text.text.timestamp = SDL_GetTicks();
            input.text.copy(text.text.text, n, at);
            if (SDL_PushEvent(&text) < 0)
                Log::Warning(std::string("SdlPlatform: cannot queue scripted text: ") + SDL_GetError());
            at += n;
        }
        return;
    }
    // A pad key named as a plain key is that button on the script's pad.
    const bool keyEvent = input.type == InjectedInput::Type::KeyDown || input.type == InjectedInput::Type::KeyUp;
    const bool padDown = input.type == InjectedInput::Type::PadDown ||
                         (input.type == InjectedInput::Type::KeyDown && IsPadKey(input.key));
    const bool padPress = padDown || input.type == InjectedInput::Type::PadUp || (keyEvent && IsPadKey(input.key));
    const bool trigger = input.key == KeyCode::PadLeftTrigger || input.key == KeyCode::PadRightTrigger;
    if (input.type == InjectedInput::Type::PadRemoved) {
        ev.type = SDL_CONTROLLERDEVICEREMOVED;
        ev.cdevice.which = ScriptPadId(input.pad);
    } else if (padPress && trigger) {
        ev.type = SDL_CONTROLLERAXISMOTION;
        ev.caxis.which = ScriptPadId(input.pad);
        ev.caxis.axis =
            input.key == KeyCode::PadLeftTrigger ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        ev.caxis.value = padDown ? 32767 : 0;
    } else if (padPress) {
        ev.type = padDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        ev.cbutton.which = ScriptPadId(input.pad);
        ev.cbutton.button = static_cast<Uint8>(ToSdlPadButton(input.key));
        ev.cbutton.state = padDown ? SDL_PRESSED : SDL_RELEASED;
    } else if (keyEvent) {
        const bool down = input.type == InjectedInput::Type::KeyDown;
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = ToSdlKey(input.key);
        ev.key.windowID = SDL_GetWindowID(m.window);
    } else {
        m.UpdateGeometry();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m.window, &ww, &wh);
        const Vector2 w = m.FromField(input.position);
        ev.type = input.type == InjectedInput::Type::FingerDown   ? SDL_FINGERDOWN
                  : input.type == InjectedInput::Type::FingerMove ? SDL_FINGERMOTION
                                                                  : SDL_FINGERUP;
        ev.tfinger.touchId = kScriptTouch;
        ev.tfinger.fingerId = input.finger;
        ev.tfinger.x = ww > 0 ? w.x / static_cast<float>(ww) : 0.f;
        ev.tfinger.y = wh > 0 ? w.y / static_cast<float>(wh) : 0.f;
        ev.tfinger.pressure = 1.f;
    }
    ev.common.timestamp = SDL_GetTicks();
    if (SDL_PushEvent(&ev) < 0)
        Log::Warning(std::string("SdlPlatform: cannot queue a scripted event: ") + SDL_GetError());
}

bool SdlPlatform::SaveScreenshot(const std::string& path, std::string* error) {
    Impl& m = *m_impl;
    // Draw the last frame again and read it back before presenting: what a back buffer
    // holds after a present is undefined.
    Submit(m.list);
    DecodedImage img;
    img.width = m.field.w;
    img.height = m.field.h;
    img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
    SDL_RenderSetViewport(m.renderer, nullptr);
    if (SDL_RenderReadPixels(m.renderer, &m.field, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return ImageCodec::WritePng(path, img, error);
}

float SdlPlatform::PaceFrame(int fps) {
    Impl& m = *m_impl;
    if (int want = Device::vSyncCount() > 0 ? 1 : 0; want != m.vsync) {
        m.vsync = want;
        SDL_RenderSetVSync(m.renderer, want);
    }
    if (fps <= 0) fps = Device::targetFrameRate();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    if (fps > 0) {
        const double target = 1.0 / fps;
        // Sleep to within a timer's slack of the mark, then spin only that last bit: a spin
        // of the whole wait burns a core (a phone's battery) for nothing.
        const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - m.lastPace) / freq;
        if (const double sleep = target - elapsed - kPaceSpinSec; sleep > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
        while (static_cast<double>(SDL_GetPerformanceCounter() - m.lastPace) / freq < target) {
        }
    }
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - m.lastPace) / freq;
    m.lastPace = now;
    return static_cast<float>(std::min(dt, 0.1));
}

void* SdlPlatform::nativeRenderer() const { return m_impl->renderer; }

uint64_t SdlPlatform::rasterCount() const { return m_impl->rasterCount; }

size_t SdlPlatform::textureCount() const { return m_impl->textures.size(); }

uint64_t SdlPlatform::layerDrawCount() const { return m_impl->layerDraws; }

}  // namespace engine
