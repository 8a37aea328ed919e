#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestDataDir.h"

using namespace engine;

namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba At(const DecodedImage& img, int x, int y) {
    const uint8_t* p =
        &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void ExpectColor(const DecodedImage& img, int x, int y, Rgba want, const char* what) {
    SCOPED_TRACE(what);
    Rgba got = At(img, x, y);
    EXPECT_NEAR(got.r, want.r, 3) << "at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 3) << "at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 3) << "at " << x << "," << y;
}

// The test camera: 8 units up from the middle, so 60 pixels per unit on 960 rows.
Camera* FieldCamera(Color background) {
    auto* camGo = SceneManager::CreateGameObject("camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographicSize(8);
    cam->SetBackgroundColor(background);
    return cam;
}

// A 4 x 4 texture of one colour.
std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 16; ++i) px.insert(px.end(), {r, g, b, a});
    return Texture::FromPixels(4, 4, std::move(px));
}

GameObject* Box(Vector3 pos, Vector2 size, Color c, const char* layer = "Default", int order = 0) {
    GameObject* go = SceneManager::CreateGameObject("box");
    go->transform()->SetPosition(pos);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetRectangle(size);
    sr->SetColor(c);
    sr->SetSortingLayerName(layer);
    sr->SetSortingOrder(order);
    return go;
}

// The software renderer on SDL's dummy driver, so the pixels are the same everywhere.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SceneManager::RegisterScene("Shot", [](Scene&) {});
        SceneManager::LoadSceneNow("Shot");
        const auto o = SdlPlatform::Options::Offscreen(540, 960);
        std::string error;
        ASSERT_TRUE(platform.Init(o, &error)) << error;
        path = (TestTempBase() / ("strumline_shot_" + std::to_string(getpid()) + ".png")).string();
    }
    void TearDown() override {
        SceneManager::Shutdown();
        SortingLayer::Reset();
        Time::Reset();
        Input::Reset();
        EventSystem::Reset();
        Graphics::Reset();
        std::filesystem::remove(path);
    }
    DecodedImage Shoot() {
        App app(&platform);
        app.RunFrames(1, 1.f / 60.f);
        std::string error;
        EXPECT_TRUE(platform.SaveScreenshot(path, &error)) << error;
        auto img = ImageCodec::DecodeFile(path, &error);
        EXPECT_TRUE(img.has_value()) << error;
        return img ? *img : DecodedImage{};
    }
    SdlPlatform platform;
    std::string path;
};

}  // namespace

TEST_F(ScreenshotTest, KnownSceneHasItsPixels) {
    SortingLayer::SetLayers({"Back", "Default", "Front"});
    FieldCamera({0, 0, 0.5f, 1});

    // Sorting: the green box is made first but sits on a front layer; the red one in a
    // group on the back layer even though its own order is huge.
    Box({-2, 4, 0}, {2, 2}, {0, 1, 0, 1}, "Front", 0);
    auto* group = SceneManager::CreateGameObject("group");
    group->AddComponent<SortingGroup>()->SetSortingLayerName("Back");
    Box({-1, 4, 0}, {2, 2}, {1, 0, 0, 1}, "Front", 500)->transform()->SetParent(group->transform());

    // A circle, half transparent white over the background.
    auto* disc = SceneManager::CreateGameObject("disc");
    disc->transform()->SetPosition({2, 4, 0});
    auto* sr = disc->AddComponent<SpriteRenderer>();
    sr->SetCircle(1);
    sr->SetColor({1, 1, 1, 0.5f});

    // A mask over the lower half of the screen: yellow shows only inside it, cyan only outside.
    auto* maskGo = SceneManager::CreateGameObject("mask");
    maskGo->transform()->SetPosition({0, -4, 0});
    maskGo->AddComponent<SpriteMask>()->SetRectangle({9, 8});
    Box({-2, 0, 0}, {2, 4}, {1, 1, 0, 1})
        ->GetComponent<SpriteRenderer>()
        ->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    Box({2, 0, 0}, {2, 4}, {0, 1, 1, 1})
        ->GetComponent<SpriteRenderer>()
        ->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);

    auto* textGo = SceneManager::CreateGameObject("text");
    textGo->transform()->SetPosition({0, -6, 0});
    auto* text = textGo->AddComponent<TextRenderer>();
    text->SetText("HELLO");
    text->SetCharacterSize(1);

    // UI: a magenta square in the top-right corner, 100 x 100 canvas units (50 pixels).
    GameObject* canvasGo = CreateUIObject("canvas", nullptr);
    canvasGo->AddComponent<Canvas>();
    auto* rt = CreateUIObject("corner", canvasGo->transform())->GetComponent<RectTransform>();
    rt->SetAnchorMin({1, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({100, 100});
    rt->SetAnchoredPosition({0, 0});
    rt->gameObject()->AddComponent<Image>()->SetColor({1, 0, 1, 1});

    DecodedImage img = Shoot();
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    // World (x, y) is pixel (270 + 60x, 480 - 60y).
    ExpectColor(img, 10, 500, {0, 0, 128, 255}, "background");
    // Green spans x -3..-1, red -2..0.
    ExpectColor(img, 270 - 150, 480 - 60 * 4, {0, 255, 0, 255}, "overlap goes to the front layer");
    ExpectColor(img, 270 - 30, 480 - 60 * 4, {255, 0, 0, 255}, "the grouped box where alone");
    ExpectColor(img, 270 + 60 * 2, 480 - 60 * 4, {128, 128, 191, 255}, "half-transparent disc");
    ExpectColor(img, 270 + 60 * 2 + 58, 480 - 60 * 4 - 58, {0, 0, 128, 255}, "outside the disc's edge");
    // One even colour over the whole translucent disc: no seam blended twice.
    int uneven = 0;
    for (int y = -55; y <= 55; ++y)
        for (int x = -55; x <= 55; ++x) {
            if (x * x + y * y > 55 * 55) continue;
            Rgba p = At(img, 390 + x, 240 + y);
            uneven += std::abs(p.r - 128) > 3 || std::abs(p.b - 191) > 3;
        }
    EXPECT_EQ(uneven, 0);
    // Its edge fades over a pixel instead of stepping.
    int between = 0;
    for (int x = 390 + 56; x < 390 + 64; ++x) between += At(img, x, 240).r > 5 && At(img, x, 240).r < 123;
    EXPECT_GE(between, 1);
    ExpectColor(img, 270 - 60 * 2, 480 + 60, {255, 255, 0, 255}, "inside-mask box inside the mask");
    ExpectColor(img, 270 - 60 * 2, 480 - 60, {0, 0, 128, 255}, "inside-mask box outside the mask");
    ExpectColor(img, 270 + 60 * 2, 480 - 60, {0, 255, 255, 255}, "outside-mask box outside the mask");
    ExpectColor(img, 270 + 60 * 2, 480 + 60, {0, 0, 128, 255}, "outside-mask box inside the mask");
    ExpectColor(img, 540 - 25, 25, {255, 0, 255, 255}, "UI corner");
    ExpectColor(img, 540 - 55, 25, {0, 0, 128, 255}, "beside the UI corner");

    // The text draws light pixels around its anchor and nothing far from it.
    int lit = 0;
    for (int y = 480 + 300; y < 480 + 420; ++y)
        for (int x = 100; x < 440; ++x) lit += At(img, x, y).r > 200;
    EXPECT_GT(lit, 200);
}

TEST_F(ScreenshotTest, ATranslucentShapeBlendsInAFirstFrameThatClearsNothing) {
    auto* cam = SceneManager::CreateGameObject("camera")->AddComponent<Camera>();
    cam->SetOrthographicSize(8);
    cam->SetClearFlags(CameraClearFlags::Nothing);
    auto* sr = SceneManager::CreateGameObject("disc")->AddComponent<SpriteRenderer>();
    sr->SetCircle(2);
    sr->SetColor({1, 1, 1, 0.5f});
    DecodedImage img = Shoot();
    ExpectColor(img, 270, 480, {128, 128, 128, 255}, "half of white over the black field");
}

TEST_F(ScreenshotTest, SvgIsRasterisedAtTheDrawnSize) {
    auto* camGo = SceneManager::CreateGameObject("camera");
    camGo->AddComponent<Camera>()->SetOrthographicSize(8);
    camGo->GetComponent<Camera>()->SetBackgroundColor({0, 0, 0, 1});
    // The ring file is 96 x 96; at 16 pixels per unit it is 6 units, 360 pixels on screen,
    // and its stroke must still have a clean edge (no blown-up raster steps).
    auto* go = SceneManager::CreateGameObject("ring");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::Load("demo/ring.svg", 16.f));
    ASSERT_TRUE(sr->sprite());
    EXPECT_NEAR(sr->sprite()->size().x, 6.f, 1e-4f);
    DecodedImage img = Shoot();
    // Stroke centre at radius 40 of 48 -> 40/48 * 180 = 150 pixels from the centre.
    ExpectColor(img, 270 + 150, 480, {255, 255, 255, 255}, "on the stroke");
    ExpectColor(img, 270, 480, {0, 0, 0, 255}, "the hole");
    // Anti-aliased edge: between the stroke and the hole there is a grey pixel, and a
    // nearest-neighbour blow-up of a 96-pixel raster would be steps of ~4 pixels.
    int greys = 0;
    for (int x = 270 + 100; x < 270 + 150; ++x) {
        int r = At(img, x, 480).r;
        greys += r > 20 && r < 235;
    }
    EXPECT_GE(greys, 1);
    EXPECT_LE(greys, 3);
}

TEST(StrumlineBinary, ScreenshotFlagWritesThePlayField) {
    const std::string out = (TestTempBase() / ("strumline_cli_" + std::to_string(getpid()) + ".png")).string();
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy ") + STRUMLINE_BINARY_DIR +
                            "/strumline --demo --screenshot " + out + " --frames 3 > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string error;
    auto img = ImageCodec::DecodeFile(out, &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, 540);
    EXPECT_EQ(img->height, 960);
    // The demo's background colour fills a margin pixel.
    Rgba p = At(*img, 270, 75);
    EXPECT_NEAR(p.r, 0x1b, 3);
    EXPECT_NEAR(p.g, 0x1f, 3);
    EXPECT_NEAR(p.b, 0x3a, 3);
    std::filesystem::remove(out);

    EXPECT_NE(std::system((std::string(STRUMLINE_BINARY_DIR) + "/strumline --no-such-flag > /dev/null 2>&1").c_str()),
              0);
}

TEST(StrumlineBinary, WithNoDisplayTheDemoRunsHeadlessAndSaysSo) {
    const auto data = TestTempBase() / ("strumline_nodisplay_" + std::to_string(getpid()));
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                            std::string(STRUMLINE_BINARY_DIR) + "/strumline' --demo --frames 5 --data-dir '" +
                            data.string() + "' 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << out;
    EXPECT_NE(out.find("running headless for 5 frames instead"), std::string::npos) << out;
    std::filesystem::remove_all(data);
}

// Opaque art over the whole field hides what lies under it and is drawn without blending;
// art over it still blends when its colour or its pixels are translucent.
TEST_F(ScreenshotTest, OpaqueCoverHidesWhatIsUnderAndTranslucentArtStillBlends) {
    FieldCamera({1, 0, 0, 1});
    auto sprite = [&](std::shared_ptr<Texture> tex, Vector3 pos, float units, Color c, int order) {
        GameObject* go = SceneManager::CreateGameObject("art");
        go->transform()->SetPosition(pos);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetSprite(Sprite::Create(std::move(tex), {0, 0, 4, 4}, {0.5f, 0.5f}, 4.f / units));
        sr->SetColor(c);
        sr->SetSortingOrder(order);
    };
    Box({-3, 6, 0}, {2, 2}, {1, 1, 0, 1}, "Default", -1);           // under the cover: never seen
    sprite(Solid(0, 255, 0, 255), {0, 0, 0}, 20, {1, 1, 1, 1}, 0);  // the cover, past every edge
    sprite(Solid(0, 0, 255, 255), {-2, 0, 0}, 2, {1, 1, 1, 0.5f}, 1);
    sprite(Solid(0, 0, 255, 128), {2, 0, 0}, 2, {1, 1, 1, 1}, 1);
    sprite(Solid(255, 255, 255, 255), {0, -4, 0}, 2, {1, 1, 1, 1}, 1);

    DecodedImage img = Shoot();
    ASSERT_EQ(img.width, 540);
    ExpectColor(img, 270 - 180, 480 - 360, {0, 255, 0, 255}, "the cover over the box under it");
    ExpectColor(img, 5, 5, {0, 255, 0, 255}, "the cover in the corner, over the camera's clear");
    ExpectColor(img, 270 - 120, 480, {0, 127, 128, 255}, "opaque art at half opacity");
    ExpectColor(img, 270 + 120, 480, {0, 127, 128, 255}, "translucent art at full opacity");
    ExpectColor(img, 270, 480 + 240, {255, 255, 255, 255}, "opaque art over opaque art");
}

TEST_F(ScreenshotTest, CachedGroupIsDrawnOnceUntilItChangesAndFadesAsOnePicture) {
    FieldCamera({1, 0, 0, 1});
    auto green = Solid(0, 255, 0, 255);
    auto group = [&](const char* name, bool cover) {
        GameObject* root = SceneManager::CreateGameObject(name);
        auto* g = root->AddComponent<SortingGroup>();
        g->SetDrawCached(true);
        if (cover) {
            GameObject* sky = SceneManager::CreateGameObject("sky", root->transform());
            auto* sr = sky->AddComponent<SpriteRenderer>();
            sr->SetSprite(Sprite::Create(green, {0, 0, 4, 4}, {0.5f, 0.5f}, 4.f / 20.f));
        }
        return g;
    };
    SortingGroup* back = group("back", true);
    GameObject* blue = Box({-2, 0, 0}, {2, 2}, {0, 0, 1, 1}, "Default", 1);
    blue->transform()->SetParent(back->transform());
    Box({2, 0, 0}, {2, 2}, {1, 1, 1, 1}, "Default", 5);  // outside any group, on top

    DecodedImage img = Shoot();
    EXPECT_EQ(platform.layerDrawCount(), 1u);
    ExpectColor(img, 5, 5, {0, 255, 0, 255}, "the group's cover");
    ExpectColor(img, 270 - 120, 480, {0, 0, 255, 255}, "art inside the group");
    ExpectColor(img, 270 + 120, 480, {255, 255, 255, 255}, "art over the group");

    img = Shoot();
    EXPECT_EQ(platform.layerDrawCount(), 1u) << "an unchanged group is not drawn again";
    ExpectColor(img, 270 - 120, 480, {0, 0, 255, 255}, "the reused picture");

    blue->transform()->SetPosition({-2, 3, 0});
    img = Shoot();
    EXPECT_EQ(platform.layerDrawCount(), 2u) << "a moved child redraws the picture";
    ExpectColor(img, 270 - 120, 480, {0, 255, 0, 255}, "where the child was");
    ExpectColor(img, 270 - 120, 480 - 180, {0, 0, 255, 255}, "where it is");

    // Half faded over the camera's red: the picture fades whole, so no trace of the green
    // cover shows through the blue (a layer-by-layer fade would mix all three).
    back->SetAlpha(0.5f);
    img = Shoot();
    EXPECT_EQ(platform.layerDrawCount(), 2u) << "fading does not redraw";
    ExpectColor(img, 5, 5, {128, 127, 0, 255}, "the faded cover over the clear");
    ExpectColor(img, 270 - 120, 480 - 180, {128, 0, 127, 255}, "the faded child");

    // A cross-fade: the next group lies under the fading one; both are pictures.
    SortingGroup* next = group("next", true);
    next->SetSortingOrder(-1);
    img = Shoot();
    EXPECT_EQ(platform.layerDrawCount(), 3u);
    ExpectColor(img, 270 - 120, 480 - 180, {0, 128, 127, 255}, "the fading child over the next group");

    // A group with nothing opaque under it cannot be one picture: drawn in place, faded.
    next->gameObject()->SetActive(false);
    back->gameObject()->SetActive(false);
    SortingGroup* loose = group("loose", false);
    Box({-2, -4, 0}, {2, 2}, {0, 0, 1, 1})->transform()->SetParent(loose->transform());
    loose->SetAlpha(0.5f);
    img = Shoot();
    EXPECT_EQ(platform.layerDrawCount(), 3u);
    ExpectColor(img, 270 - 120, 480 + 240, {128, 0, 127, 255}, "translucent group in place");
    ExpectColor(img, 5, 5, {255, 0, 0, 255}, "the clear, no longer covered");
}
