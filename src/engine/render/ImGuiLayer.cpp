/*
 * Puts an ImGui user interface on top of the game's own drawing. Begin creates the context on
 * first use, feeds it the queued overlay events and opens a UI frame; End closes that frame and
 * stamps its number. AppendTo then copies the finished draw data into the DrawList as clipped
 * triangles, provided the stamp matches the current frame. The state that links these steps lives
 * in one LayerState held by the current world. ImGui works on a global current context, so Begin,
 * End and AppendTo select this world's context before they use it.
 */
#include "engine/render/ImGuiLayer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/OverlayInput.h"
#include "engine/render/DrawList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/storage/AppPaths.h"

namespace engine {

namespace {

// Font height in pixels at scale 1; a play field 1080 pixels wide has scale 2 and gets a 32-pixel
// font.
constexpr float kBaseFontPx = 16.f;

struct LayerState {
    ImGuiContext* context = nullptr;
    std::shared_ptr<Texture> font;
    std::vector<uint8_t> fontBytes;  // the atlas reads the font from here; kept while it lives
    // The scale the style and font atlas were built at. Later changes of size are expressed
    // relative to it.
    float builtScale = 1.f;
    // Starting at -2 makes a first Begin in frame 0 see a gap of 2, so it takes the same reset
    // path as a reopened overlay.
    int64_t begunFrame = -2;
    // Matches no frame number from 0 up, so AppendTo draws nothing before the first End.
    int64_t renderedFrame = -1;
    // Events that ApplyInput held back for the next frame, in arrival order.
    std::vector<OverlayEvent> pending;
    // Reused between draw commands to keep its capacity.
    std::vector<DrawVertex> scratch;

    LayerState() = default;
    // A copy would destroy the same context a second time.
    LayerState(const LayerState&) = delete;
    LayerState& operator=(const LayerState&) = delete;
    // The body runs before the members are destroyed, so the atlas goes while fontBytes and the
    // font texture still exist.
    ~LayerState() {
        if (context) ImGui::DestroyContext(context);
    }
};

LayerState& S() { return CurrentWorld().Get<LayerState>(); }

// Width 540 gives 1 and 1080 gives 2; 270 would give 0.5 but is held at 0.75 so that text stays
// legible.
float ScaleNow() { return std::max(0.75f, static_cast<float>(Graphics::screenWidth()) / 540.f); }

void MakeContext(LayerState& s) {
    s.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the UI's own is written to the working folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "strumline-drawlist";
    io.BackendPlatformName = "strumline-overlay";
    const std::pair<ImGuiKey, KeyCode> keys[] = {
        {ImGuiKey_Tab, KeyCode::Tab},
        {ImGuiKey_LeftArrow, KeyCode::Left},
        {ImGuiKey_RightArrow, KeyCode::Right},
        {ImGuiKey_UpArrow, KeyCode::Up},
        {ImGuiKey_DownArrow, KeyCode::Down},
        {ImGuiKey_PageUp, KeyCode::PageUp},
        {ImGuiKey_PageDown, KeyCode::PageDown},
        {ImGuiKey_Home, KeyCode::Home},
        {ImGuiKey_End, KeyCode::End},
        {ImGuiKey_Delete, KeyCode::Delete},
        {ImGuiKey_Backspace, KeyCode::Backspace},
        {ImGuiKey_Space, KeyCode::Space},
        {ImGuiKey_Enter, KeyCode::Return},
        {ImGuiKey_Escape, KeyCode::Escape},
        {ImGuiKey_A, KeyCode::A},
        {ImGuiKey_C, KeyCode::C},
        {ImGuiKey_V, KeyCode::V},
        {ImGuiKey_X, KeyCode::X},
        {ImGuiKey_Y, KeyCode::Y},
        {ImGuiKey_Z, KeyCode::Z},
    };
    // KeysDown is indexed by the engine's KeyCode values, and this table tells ImGui which slot
    // holds each key it knows. ApplyInput can therefore store a key by its own number.
    for (auto [imgui, key] : keys) io.KeyMap[imgui] = static_cast<int>(key);

    s.builtScale = ScaleNow();
    ImGui::StyleColorsDark();
    // This multiplies the style's sizes in place, so it belongs on a fresh style; a second call
    // would compound the scale.
    ImGui::GetStyle().ScaleAllSizes(s.builtScale);
    // Rounded to whole pixels: width 720 gives scale 1.33 and 21.33, so the font is built at 21.
    const float px = std::round(kBaseFontPx * s.builtScale);
    if (auto bytes = AppPaths::ReadAsset("fonts/DejaVuSans.ttf")) s.fontBytes = std::move(*bytes);
    ImFont* font = nullptr;
    if (!s.fontBytes.empty()) {
        ImFontConfig config;
        // The vector owns these bytes. Left at its default of true, the atlas would free them as
        // well.
        config.FontDataOwnedByAtlas = false;
        font = io.Fonts->AddFontFromMemoryTTF(s.fontBytes.data(), static_cast<int>(s.fontBytes.size()), px, &config);
    }
    if (!font) {
        Log::Warning("ImGuiLayer: fonts/DejaVuSans.ttf cannot be read; using the built-in font");
        ImFontConfig config;
        config.SizePixels = px;
        io.Fonts->AddFontDefault(&config);
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // The pixels belong to the atlas, so they are copied, four bytes per pixel, before
    // ClearTexData releases them.
    s.font = Texture::FromPixels(
        w, h, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    // The texture id is the plain Texture pointer, which AppendTo casts back. It does not own the
    // texture; s.font keeps it alive.
    io.Fonts->SetTexID(s.font.get());
    io.Fonts->ClearTexData();
}

// 1.86 reads input as state, not events: a press and its release within one frame would
// never be seen, so a release of something pressed in this batch waits for the next frame.
void ApplyInput(LayerState& s, ImGuiIO& io) {
    std::vector<OverlayEvent> events;
    // Events held over go ahead of the newly drained ones, so the order of input is kept across
    // frames.
    events.swap(s.pending);
    for (OverlayEvent& e : OverlayInput::Drain()) events.push_back(std::move(e));
    std::vector<int> pressedKeys, pressedButtons;
    auto contains = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    size_t i = 0;
    for (; i < events.size(); ++i) {
        const OverlayEvent& e = events[i];
        const int key = static_cast<int>(e.key);
        if (e.type == OverlayEvent::Type::Key && key > 0 && key < static_cast<int>(IM_ARRAYSIZE(io.KeysDown))) {
            // Breaks rather than skips, so what follows the release waits too. From A down, A up,
            // text "b", this frame applies the press, and the next one the release and the text.
            if (!e.down && contains(pressedKeys, key)) break;
            if (e.down) pressedKeys.push_back(key);
            io.KeysDown[key] = e.down;
        } else if (e.type == OverlayEvent::Type::Text) {
            io.AddInputCharactersUTF8(e.text.c_str());
        } else if (e.type == OverlayEvent::Type::PointerMove) {
            io.MousePos = {e.position.x, e.position.y};
        } else if (e.type == OverlayEvent::Type::PointerButton && e.button >= 0 && e.button < 3) {
            // The same rule for buttons. The release's pointer position waits with it, so the
            // press is seen where it happened.
            if (!e.down && contains(pressedButtons, e.button)) break;
            if (e.down) pressedButtons.push_back(e.button);
            io.MousePos = {e.position.x, e.position.y};
            io.MouseDown[e.button] = e.down;
        } else if (e.type == OverlayEvent::Type::Wheel) {
            // Several wheel events in one batch add up; ImGui clears the totals when the frame
            // ends.
            io.MouseWheel += e.wheel.y;
            io.MouseWheelH += e.wheel.x;
        }
    }
    // Here i is the first event not applied. If the loop ran to the end, the range is empty and
    // nothing is held over.
    s.pending.assign(std::make_move_iterator(events.begin() + static_cast<std::ptrdiff_t>(i)),
                     std::make_move_iterator(events.end()));
    auto held = [&](KeyCode a, KeyCode b) {
        return io.KeysDown[static_cast<int>(a)] || io.KeysDown[static_cast<int>(b)];
    };
    // Modifiers are derived after the batch, so one whose release was held back still counts as
    // down in this frame.
    io.KeyCtrl = held(KeyCode::LeftControl, KeyCode::RightControl);
    io.KeyShift = held(KeyCode::LeftShift, KeyCode::RightShift);
    io.KeyAlt = held(KeyCode::LeftAlt, KeyCode::RightAlt);
}

}  // namespace

void ImGuiLayer::Begin() {
    LayerState& s = S();
    if (!s.context) MakeContext(s);
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    // Keys and buttons held when the overlay last closed were let go since.
    if (Time::frameCount() - s.begunFrame > 1) {
        std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
        std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
        s.pending.clear();
    }
    // Stamped after the gap test above, which needs the previous value.
    s.begunFrame = Time::frameCount();
    io.DisplaySize = {static_cast<float>(std::max(1, Graphics::screenWidth())),
                      static_cast<float>(std::max(1, Graphics::screenHeight()))};
    // ImGui requires a positive time step after its first frame, so a zero delta becomes 0.1 ms.
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
    // The atlas is not rebuilt when the window changes size. Built at scale 1 and shown at 2, the
    // same glyphs are drawn twice as large.
    io.FontGlobalScale = ScaleNow() / s.builtScale;
    // Must come before NewFrame, which works out clicks and key presses from this state.
    ApplyInput(s, io);
    ImGui::NewFrame();
}

void ImGuiLayer::End() {
    LayerState& s = S();
    if (!s.context) return;
    ImGui::SetCurrentContext(s.context);
    ImGui::Render();
    s.renderedFrame = Time::frameCount();
}

void ImGuiLayer::AppendTo(DrawList& list) {
    if (!World::HasCurrent()) return;
    LayerState& s = S();
    // Draw data outlives its frame inside ImGui; without the stamp, a closed overlay would stay on
    // screen.
    if (!s.context || s.renderedFrame != Time::frameCount()) return;
    ImGui::SetCurrentContext(s.context);
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid) return;
    const ClipRect before = list.clip();
    const float width = data->DisplaySize.x, height = data->DisplaySize.y;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* cmds = data->CmdLists[n];
        for (const ImDrawCmd& cmd : cmds->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            // ImGui's clip rectangle holds two corners (x, y and z, w), not a corner and a size.
            // It is moved to the display origin and limited to the display.
            const float x0 = std::clamp(cmd.ClipRect.x - data->DisplayPos.x, 0.f, width);
            const float y0 = std::clamp(cmd.ClipRect.y - data->DisplayPos.y, 0.f, height);
            const float x1 = std::clamp(cmd.ClipRect.z - data->DisplayPos.x, 0.f, width);
            const float y1 = std::clamp(cmd.ClipRect.w - data->DisplayPos.y, 0.f, height);
            if (x1 <= x0 || y1 <= y0) continue;
            // Rounded outwards so no partly covered pixel is lost: 10.4 to 20.2 becomes 10 to 21,
            // a width of 11.
            const auto ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
            list.SetClip({ix0, iy0, static_cast<int>(std::ceil(x1)) - ix0, static_cast<int>(std::ceil(y1)) - iy0});
            s.scratch.clear();
            for (unsigned k = 0; k < cmd.ElemCount; ++k) {
                // Indices are relative to the command's own vertex offset.
                const unsigned index = cmd.VtxOffset + cmds->IdxBuffer[static_cast<int>(cmd.IdxOffset + k)];
                if (index >= static_cast<unsigned>(cmds->VtxBuffer.Size)) continue;
                const ImDrawVert& v = cmds->VtxBuffer[static_cast<int>(index)];
                // ImGui packs colours as R in the low byte.
                s.scratch.push_back({v.pos.x - data->DisplayPos.x, v.pos.y - data->DisplayPos.y,
                                     static_cast<uint8_t>(v.col & 0xff), static_cast<uint8_t>((v.col >> 8) & 0xff),
                                     static_cast<uint8_t>((v.col >> 16) & 0xff),
                                     static_cast<uint8_t>((v.col >> 24) & 0xff), v.uv.x, v.uv.y});
            }
            // Drops a trailing partial triangle: 7 vertices become 6.
            s.scratch.resize(s.scratch.size() / 3 * 3);
            list.AddTriangles(static_cast<const Texture*>(cmd.GetTexID()), 0, 0, s.scratch.data(),
                              static_cast<uint32_t>(s.scratch.size()));
        }
    }
    // Puts the caller's clip back, so later drawing is not cut to the last UI window.
    list.SetClip(before);
}

float ImGuiLayer::scale() { return ScaleNow(); }

// Null until the first Begin has built the atlas.
const Texture* ImGuiLayer::fontTexture() { return S().font.get(); }

}  // namespace engine
