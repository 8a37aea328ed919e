/*
 * Drives Dear ImGui through the engine's frame loop and inspects both ends: the draw list that its
 * output is appended to, and the queue that its input arrives by. The fixture runs an App on a
 * headless platform. A test builds its interface between ImGuiLayer's Begin and End, then either
 * appends the result to a DrawList or runs a frame. The capture test also runs an offscreen SDL
 * platform, so both platforms must route input alike. The capture flag, the overlay queue and the
 * game's Input are static state shared by these steps.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/OverlayInput.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/storage/AppPaths.h"

using namespace engine;

// Dear ImGui through the engine: its triangles land in the frame's draw list with their
// colours, places and clips, and its input comes only from what an overlay captured.
namespace {

class ImGuiLayerTest : public ::testing::Test {
protected:
    // The members below are constructed before SetUp runs, so the App already exists here; the
    // assets directory is set before its first frame.
    void SetUp() override {
        Log::SetConsole(false);
        AppPaths::SetAssetsDir(STRUMLINE_SHIPPED_ASSETS_DIR);
    }
    void Frame() { app.Frame(1.f / 60.f); }

    // Declared before the app, which is given its address: members are destroyed in reverse order,
    // so the platform outlives the app.
    HeadlessPlatform platform;
    App app{&platform};
};

TEST_F(ImGuiLayerTest, WhatEndLeftIsAppendedAsTrianglesOverTheScene) {
    Frame();
    ImGuiLayer::Begin();
    ImGui::GetForegroundDrawList()->AddRectFilled({10, 20}, {30, 40}, IM_COL32(250, 40, 10, 200));
    ImGuiLayer::End();
    DrawList list;
    // An unusual clip is set first so that the check below can tell a restored clip from a cleared
    // one.
    list.SetClip({1, 2, 3, 4});
    ImGuiLayer::AppendTo(list);
    ASSERT_FALSE(list.batches().empty());
    EXPECT_EQ(list.triangleCount() * 3, list.vertices().size());
    EXPECT_EQ(list.clip(), (ClipRect{1, 2, 3, 4})) << "the scene's clip comes back";
    const DrawBatch& b = list.batches().front();
    EXPECT_EQ(b.texture, ImGuiLayer::fontTexture());
    EXPECT_FALSE(b.clip.IsNone());
    EXPECT_GE(b.clip.x, 0);
    EXPECT_LE(b.clip.x + b.clip.width, 540);
    EXPECT_LE(b.clip.y + b.clip.height, 960);
    // The search leaves alpha out, so a wrong alpha shows up as its own failure. With red and blue
    // swapped no vertex would match, as 250 and 10 differ.
    const auto red = std::find_if(list.vertices().begin(), list.vertices().end(),
                                  [](const DrawVertex& v) { return v.r == 250 && v.g == 40 && v.b == 10; });
    ASSERT_NE(red, list.vertices().end()) << "colours keep their byte order";
    EXPECT_EQ(red->a, 200);
    EXPECT_GE(red->x, 10.f);
    EXPECT_LE(red->x, 30.f);
    // The y range also shows that the axis is not flipped: counted from the bottom, this rectangle
    // would lie near 920 to 940.
    EXPECT_GE(red->y, 20.f);
    EXPECT_LE(red->y, 40.f);

    // The next frame called no End: nothing of the old one is drawn again.
    Frame();
    DrawList next;
    ImGuiLayer::AppendTo(next);
    EXPECT_TRUE(next.batches().empty());
}

TEST_F(ImGuiLayerTest, AClickWithinOneFrameStillPressesAButton) {
    OverlayInput::SetCapturing(true);
    int clicks = 0;
    // One pass builds the window and then runs a frame, so events queued between two passes are
    // there for the next one.
    auto ui = [&] {
        ImGuiLayer::Begin();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({300, 200});
        ImGui::Begin("w");
        ImGui::SetCursorScreenPos({40, 60});
        if (ImGui::Button("Press", {100, 40})) ++clicks;
        ImGui::End();
        ImGuiLayer::End();
        Frame();
    };
    // ImGui finds the hovered window from what earlier frames laid out, so the window has to exist
    // before the click comes. The button covers x 40 to 140 and y 60 to 100, with the click at
    // (60, 70) inside it.
    ui();
    // Down and up arrive in one poll, as a quick click or a scripted tap does.
    OverlayInput::Queue({OverlayEvent::Type::PointerMove, KeyCode::None, false, 0, {60, 70}, {}, {}});
    OverlayInput::Queue({OverlayEvent::Type::PointerButton, KeyCode::None, true, 0, {60, 70}, {}, {}});
    OverlayInput::Queue({OverlayEvent::Type::PointerButton, KeyCode::None, false, 0, {60, 70}, {}, {}});
    // A button counts on release, after a frame that saw it pressed, so one pass is not enough.
    // The extra passes also show that the click is not counted twice.
    for (int i = 0; i < 3; ++i) ui();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ImGuiLayerTest, CaptureTakesInputFromTheGameAndLetsGoOfWhatItHeld) {
    SdlPlatform sdl;
    ASSERT_TRUE(sdl.Init(SdlPlatform::Options::Offscreen()));
    // The casts give the braced list a single element type; two different pointer types would not
    // deduce.
    for (Platform* on : {static_cast<Platform*>(&platform), static_cast<Platform*>(&sdl)}) {
        SCOPED_TRACE(on->IsHeadless() ? "headless" : "window");
        App run(on);
        on->Inject({InjectedInput::Type::KeyDown, 0, {}, KeyCode::F, {}});
        on->Inject({InjectedInput::Type::FingerDown, 0, {100, 100}, KeyCode::None, {}});
        run.Frame(1.f / 60.f);
        ASSERT_TRUE(Input::GetKey(KeyCode::F));
        ASSERT_EQ(Input::touchCount(), 1);

        // Capture starts while F and finger 0 are still down, so the next frame has to end them
        // without a release from the platform.
        OverlayInput::SetCapturing(true);
        on->Inject({InjectedInput::Type::KeyDown, 0, {}, KeyCode::J, {}});
        on->Inject({InjectedInput::Type::Text, 0, {}, KeyCode::None, "h\xc3\xa9llo"});
        on->Inject({InjectedInput::Type::FingerDown, 1, {200, 900}, KeyCode::None, {}});
        run.Frame(1.f / 60.f);
        EXPECT_FALSE(Input::GetKey(KeyCode::F)) << "a held key is let go";
        EXPECT_FALSE(Input::GetKey(KeyCode::J));
        // The one touch left is finger 0, reported as cancelled so that the game can drop its
        // gesture. Finger 1 went down during capture and does not reach the game.
        EXPECT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
        // Text is joined across events, so the test holds whether the platform delivers it whole
        // or in pieces. The two-byte UTF-8 letter must survive either way.
        std::string text;
        bool keyJ = false, finger = false;
        for (const OverlayEvent& e : OverlayInput::Drain()) {
            if (e.type == OverlayEvent::Type::Text) text += e.text;
            if (e.type == OverlayEvent::Type::Key && e.key == KeyCode::J && e.down) keyJ = true;
            // Overlays count from the top left: 900 up from the bottom is 60 down from the top.
            if (e.type == OverlayEvent::Type::PointerButton && e.down) {
                finger = true;
                EXPECT_NEAR(e.position.x, 200, 1);
                EXPECT_NEAR(e.position.y, 60, 1);
            }
        }
        EXPECT_EQ(text, "h\xc3\xa9llo");
        EXPECT_TRUE(keyJ);
        EXPECT_TRUE(finger);

        OverlayInput::SetCapturing(false);
        // J went down during capture and comes up after it, so this release has no matching press
        // on the game's side. The frame must still leave the overlay queue empty.
        on->Inject({InjectedInput::Type::KeyUp, 0, {}, KeyCode::J, {}});
        on->Inject({InjectedInput::Type::Text, 0, {}, KeyCode::None, "x"});
        on->Inject({InjectedInput::Type::KeyDown, 0, {}, KeyCode::Space, {}});
        run.Frame(1.f / 60.f);
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
        EXPECT_TRUE(OverlayInput::Drain().empty()) << "nothing queues while no overlay captures";
        // Input is static, so a key or touch left from this platform would carry over into the
        // next pass of the loop.
        Input::Reset();
    }
}

}  // namespace
