#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// A skeleton whose only slot shows an SVG image in its default pose and another in a
// second skin.
std::string SkeletonWithImages() {
    return R"({"skeleton": {"name": "art"}, "bones": [{"name": "root"}],
      "slots": [{"name": "pic", "bone": "root", "attachment": "a"}],
      "skins": [{"name": "default", "attachments": {"pic": {"a": {"type": "image", "width": 2, "height": 2,
                  "path": "demo/guitar.svg"}}}}]})";
}

// SDL's software renderer on the dummy driver; the scene "Art" is whatever `build` makes.
class TexturePrewarmTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Small: the frames here are many and only the texture cache matters.
        const auto o = SdlPlatform::Options::Offscreen(90, 160);
        std::string error;
        ASSERT_TRUE(platform.Init(o, &error)) << error;
    }
    void TearDown() override {
        SceneManager::Shutdown();
        Time::Reset();
        Input::Reset();
        EventSystem::Reset();
        Graphics::Reset();
    }
    void Load(std::function<void(Scene&)> build) {
        SceneManager::RegisterScene("Art", [build = std::move(build)](Scene& s) {
            s.CreateGameObject("camera")->AddComponent<Camera>()->SetOrthographicSize(8);
            build(s);
        });
        SceneManager::LoadSceneNow("Art");
    }
    void Frames(int n) { App(&platform).RunFrames(n, 1.f / 60.f); }
    SdlPlatform platform;
};

GameObject* SvgSprite(Scene& s, const char* rel, Transform* parent = nullptr) {
    GameObject* go = s.CreateGameObject("art", parent);
    go->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Load(rel, 60.f));
    return go;
}

// Makes a hidden sprite in Start, as pools filled at run time do.
class MakesArtOnStart : public Component {
public:
    GameObject* made = nullptr;
    void Start() override {
        made = SvgSprite(*gameObject()->scene(), "art/hit_right.svg");
        made->SetActive(false);
    }
};

}  // namespace

// Hidden sprites, a disabled renderer in a pooled instance, a hidden UI image and a
// skeleton's image, a sprite made in Start: all rasterised in the scene's first two
// frames, none when it first shows.
TEST_F(TexturePrewarmTest, ArtShownLaterIsRasterisedWhenTheSceneLoads) {
    GameObject *hidden = nullptr, *pooled = nullptr, *uiImage = nullptr;
    SpriteRenderer* disabled = nullptr;
    MakesArtOnStart* starter = nullptr;
    Load([&](Scene& s) {
        hidden = SvgSprite(s, "art/backgrounds/ember/sun.svg");
        hidden->SetActive(false);
        pooled = s.CreateGameObject("pool");
        disabled = SvgSprite(s, "art/hit_left.svg", pooled->transform())->GetComponent<SpriteRenderer>();
        disabled->SetEnabled(false);
        pooled->SetActive(false);
        GameObject* canvas = CreateUIObject("canvas", nullptr);
        canvas->AddComponent<Canvas>();
        uiImage = CreateUIObject("icon", canvas->transform());
        uiImage->GetComponent<RectTransform>()->SetSizeDelta({120, 120});
        uiImage->AddComponent<Image>()->SetSprite(Sprite::Load("demo/ring.svg"));
        uiImage->SetActive(false);
        std::string error;
        auto data = SkeletonJson::ReadText(SkeletonWithImages(), &error);
        ASSERT_TRUE(data) << error;
        s.CreateGameObject("skeleton")->AddComponent<SkeletonAnimation>(data);
        starter = s.CreateGameObject("starter")->AddComponent<MakesArtOnStart>();
    });
    Frames(2);
    const uint64_t afterLoad = platform.rasterCount();
    EXPECT_EQ(afterLoad, 5u);
    ASSERT_NE(starter->made, nullptr);

    hidden->SetActive(true);
    pooled->SetActive(true);
    disabled->SetEnabled(true);
    uiImage->SetActive(true);
    starter->made->SetActive(true);
    Frames(5);
    EXPECT_EQ(platform.rasterCount(), afterLoad);
}

// Rasters of art that a live sprite holds stay however long it goes undrawn; the texture
// goes with its last sprite, and a size passed by in a tween goes once unused.
TEST_F(TexturePrewarmTest, EvictsOnlyWhatNothingHolds) {
    GameObject *shown = nullptr, *other = nullptr;
    Load([&](Scene& s) {
        shown = SvgSprite(s, "art/lane_left.svg");
        other = SvgSprite(s, "art/lane_right.svg");
    });
    Frames(1);
    const uint64_t loaded = platform.rasterCount();
    const size_t held = platform.textureCount();
    shown->SetActive(false);
    Frames(1000);
    shown->SetActive(true);
    Frames(1);
    EXPECT_EQ(platform.rasterCount(), loaded) << "a live sprite's raster was dropped";

    // Drawn at a second size for a while: the first size is the prewarmed one and stays.
    shown->transform()->SetLocalScale({3, 3, 1});
    Frames(400);
    EXPECT_EQ(platform.rasterCount(), loaded + 1);
    EXPECT_EQ(platform.textureCount(), held + 1);
    // A third size: the second one, neither prewarmed nor the newest, goes.
    shown->transform()->SetLocalScale({0.5f, 0.5f, 1});
    Frames(400);
    EXPECT_EQ(platform.rasterCount(), loaded + 2);
    EXPECT_EQ(platform.textureCount(), held + 1);

    DestroyImmediate(other);
    Frames(1);
    EXPECT_EQ(platform.textureCount(), held);
}
