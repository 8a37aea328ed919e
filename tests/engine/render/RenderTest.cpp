/*
 * Checks rendering at the level of the draw list, without comparing pixels. Scene tests place
 * objects in an empty scene, build a frame with SceneRenderer and read back the order, the batches
 * or the vertices. Component tests call Draw on a DrawContext directly, and the geometry tests
 * work on plain polygons. Boxes carry an id in their red channel, which is how a vertex is traced
 * back to its object. Scene, sorting layers, time and graphics are static state, so the fixture
 * resets them after each of its tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Geometry.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        // The scene's builder is empty, so a test's frame holds just the camera made here and what
        // the test adds.
        SceneManager::RegisterScene("R", [](Scene&) {});
        SceneManager::LoadSceneNow("R");
        platform = std::make_unique<HeadlessPlatform>(540, 960);
        auto* cam = SceneManager::CreateGameObject("camera")->AddComponent<Camera>();
        // Half the view's height in world units: 960 rows over 16 units is 60 pixels per unit.
        cam->SetOrthographicSize(8);
    }
    // The scene is shut down while the platform still exists, since the member is destroyed after
    // TearDown returns.
    void TearDown() override {
        SceneManager::Shutdown();
        SortingLayer::Reset();
        Time::Reset();
        Graphics::Reset();
    }
    // A solid box whose red channel names it in the draw list.
    SpriteRenderer* Box(int id, const char* layer, int order, float z = 0, Transform* parent = nullptr) {
        GameObject* go = SceneManager::CreateGameObject("box", parent);
        go->transform()->SetPosition({0, 0, z});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetRectangle({1, 1});
        // Dividing by 255 makes the colour's byte in the vertex come back as the id, so ids must
        // stay within 0 to 255 and differ between neighbours.
        sr->SetColor({static_cast<float>(id) / 255.f, 0, 0, 1});
        sr->SetSortingLayerName(layer);
        sr->SetSortingOrder(order);
        return sr;
    }
    // The ids of the boxes in the order they are drawn (each box is a run of vertices).
    std::vector<int> DrawOrder() {
        DrawList list;
        SceneRenderer::BuildFrame(list);
        // Only changes of red are recorded, so a box's vertices collapse to one entry. A box drawn
        // again after another one appears twice, which lets the tests catch double drawing.
        std::vector<int> out;
        for (const DrawVertex& v : list.vertices())
            if (out.empty() || out.back() != v.r) out.push_back(v.r);
        return out;
    }
    std::unique_ptr<HeadlessPlatform> platform;
};

}  // namespace

TEST_F(RenderTest, SortsByGroupLayerOrderDistanceAndAge) {
    SortingLayer::SetLayers({"Back", "Default", "Front"});
    Box(1, "Front", 0);
    Box(2, "Back", 5);
    Box(3, "Default", 2);
    Box(4, "Default", -1);
    Box(5, "Default", 2, 3.f);  // same layer and order as 3 but farther: drawn first
    Box(6, "Unknown", 0);       // unknown layers draw as Default
    // The layer outranks the order: box 2 has order 5 but comes first because Back is the lowest
    // layer, and box 1 comes last with order 0. Within Default the orders run -1, 0, 2, 2, and
    // distance settles the tie.
    EXPECT_EQ(DrawOrder(), (std::vector<int>{2, 4, 6, 5, 3, 1}));
}

TEST_F(RenderTest, SortingGroupDrawsItsChildrenAsOneUnit) {
    SortingLayer::SetLayers({"Back", "Default", "Front"});
    auto* group = SceneManager::CreateGameObject("group");
    group->AddComponent<SortingGroup>()->SetSortingOrder(1);
    Box(1, "Front", 100, 0, group->transform());  // inside the group: sorted within it
    Box(2, "Back", 0, 0, group->transform());
    Box(3, "Default", 0);
    Box(4, "Default", 2);
    // From outside, the group counts as Default with order 1, between boxes 3 and 4. The
    // children's own layers matter only among themselves, so box 1's Front and 100 do not lift it
    // above box 4.
    EXPECT_EQ(DrawOrder(), (std::vector<int>{3, 2, 1, 4}));
}

TEST_F(RenderTest, RenderersMarkedForAHigherQualityLevelAreLeftOut) {
    Box(1, "Default", 0);
    Box(2, "Default", 1)->SetMinQualityLevel(2);
    Box(3, "Default", 2)->SetMinQualityLevel(5);
    // A renderer is drawn once the level reaches its minimum. The levels fall just below and
    // exactly on both thresholds, 2 and 5, and the same scene is reused, so the choice has to be
    // made when a frame is built.
    const struct {
        int level;
        std::vector<int> drawn;
    } cases[] = {{0, {1}}, {1, {1}}, {2, {1, 2}}, {4, {1, 2}}, {5, {1, 2, 3}}};
    for (const auto& c : cases) {
        QualitySettings::SetQualityLevel(c.level);
        EXPECT_EQ(DrawOrder(), c.drawn) << "level " << c.level;
    }
}

// A cached group's renderers form one layer, drawn at full opacity: its opacity rides on
// the layer's head, and the signature follows what is drawn, not how faded.
TEST_F(RenderTest, CachedGroupIsOneLayerWhoseSignatureFollowsItsArt) {
    auto* group = SceneManager::CreateGameObject("group");
    auto* sg = group->AddComponent<SortingGroup>();
    sg->SetDrawCached(true);
    SpriteRenderer* inside = Box(1, "Default", 0, 0, group->transform());
    Box(2, "Default", 1, 0, group->transform());
    Box(3, "Default", 5);
    // Builds a fresh frame, checks the layer's extent and returns its head batch, so successive
    // calls show what a change to the scene did to the signature.
    auto head = [] {
        DrawList list;
        SceneRenderer::BuildFrame(list);
        std::vector<DrawBatch> heads;
        for (const DrawBatch& b : list.batches())
            if (b.kind == DrawBatch::Kind::Layer) heads.push_back(b);
        EXPECT_EQ(heads.size(), 1u);
        // The size check above does not stop the test, so an empty result has to return here
        // before heads[0] is read.
        if (heads.empty()) return DrawBatch{};
        // Exactly boxes 1 and 2: box 3 must not merge into the layer's last batch.
        const auto& all = list.batches();
        const auto at = static_cast<size_t>(
            std::find_if(all.begin(), all.end(), [](const DrawBatch& b) { return b.kind == DrawBatch::Kind::Layer; }) -
            all.begin());
        // The head is followed by layerBatches batches of art. With the head at index 0 and a
        // count of 1, the layer ends at index 1, and the loop looks at that batch alone.
        const size_t last = at + heads[0].layerBatches;
        EXPECT_LT(last, all.size());
        for (size_t i = at + 1; i <= last && i < all.size(); ++i)
            for (uint32_t v = 0; v < all[i].vertexCount; ++v) EXPECT_NE(list.vertices()[all[i].firstVertex + v].r, 3);
        EXPECT_EQ(list.vertices().back().r, 3);
        return heads[0];
    };
    const DrawBatch first = head();
    EXPECT_EQ(head().layerSignature, first.layerSignature);
    sg->SetAlpha(0.25f);
    const DrawBatch faded = head();
    EXPECT_EQ(faded.layerSignature, first.layerSignature);
    EXPECT_FLOAT_EQ(faded.layerAlpha, 0.25f);
    // Unlike the group's alpha, a child's own opacity is part of the picture, so it must change
    // the signature.
    inside->SetColor({1.f / 255.f, 0, 0, 0.5f});
    EXPECT_NE(head().layerSignature, first.layerSignature);
    // With a minimum of 5 and the level at 0 the child drops out of the layer, leaving box 2 alone
    // in it.
    inside->SetMinQualityLevel(5);
    QualitySettings::SetQualityLevel(0);
    EXPECT_NE(head().layerSignature, first.layerSignature) << "a quality change redraws the picture";
}

TEST_F(RenderTest, CameraMapsWorldUnitsToPixels) {
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    cam->transform()->SetPosition({1, 2, -10});
    EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 60.f);
    // The point is one unit right of and above the camera, so it lands 60 pixels from the centre
    // (270, 480) on both axes, with screen y growing upwards.
    Vector3 s = cam->WorldToScreenPoint({2, 3, 0});
    EXPECT_FLOAT_EQ(s.x, 270 + 60);
    EXPECT_FLOAT_EQ(s.y, 480 + 60);
    Vector3 w = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(w.x, 2, 1e-5f);
    EXPECT_NEAR(w.y, 3, 1e-5f);
    EXPECT_FLOAT_EQ(cam->aspect(), 540.f / 960.f);
}

TEST(Letterbox, KeepsNineBySixteenCentred) {
    struct Case {
        int w, h;
        Rect want;
    };
    // At 1080 rows the width is 1080 * 9 / 16 = 607.5, rounded to 608, leaving (1920 - 608) / 2 =
    // 656 at the left. At 1080 columns the height is 1920, leaving (3000 - 1920) / 2 = 540. A 1 x
    // 1 window must not shrink to an empty rectangle.
    for (auto c : {Case{540, 960, {0, 0, 540, 960}}, Case{1920, 1080, {656, 0, 608, 1080}},
                   Case{1080, 3000, {0, 540, 1080, 1920}}, Case{1, 1, {0, 0, 1, 1}}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(Graphics::Letterbox(c.w, c.h), c.want);
    }
}

TEST(MaskClipping, InsideAndOutsidePiecesCoverTheTriangleOnce) {
    // A unit square split by a mask covering its right half.
    geometry::Polygon square{{{0, 0}, {}, {}}, {{1, 0}, {}, {}}, {{1, 1}, {}, {}}, {{0, 1}, {}, {}}};
    std::vector<Vector2> mask{{0.5f, -1}, {2, -1}, {2, 2}, {0.5f, 2}};
    // The area is signed, so a piece that came out with its winding reversed would subtract and
    // fail the sums below.
    auto area = [](const geometry::Polygon& p) {
        std::vector<Vector2> pts;
        for (auto& v : p) pts.push_back(v.position);
        return geometry::SignedArea(pts);
    };
    EXPECT_NEAR(area(geometry::ClipInside(square, mask)), 0.5f, 1e-5f);
    float outside = 0;
    for (auto& piece : geometry::ClipOutside(square, mask)) outside += area(piece);
    EXPECT_NEAR(outside, 0.5f, 1e-5f);
    // Texture coordinates are carried along the cut.
    geometry::Polygon textured{{{0, 0}, {0, 0}, {}}, {{1, 0}, {1, 0}, {}}, {{1, 1}, {1, 1}, {}}};
    // At the corners u equals x, so a vertex created by the cut at x = 0.5 must have u = 0.5 as
    // well.
    for (auto& v : geometry::ClipInside(textured, mask)) EXPECT_NEAR(v.uv.x, v.position.x, 1e-5f);
    // A mask that misses leaves everything outside and nothing inside.
    std::vector<Vector2> far{{5, 5}, {6, 5}, {6, 6}, {5, 6}};
    EXPECT_TRUE(geometry::ClipInside(square, far).empty());
    ASSERT_EQ(geometry::ClipOutside(square, far).size(), 1u);
}

TEST(Triangulate, ConcaveOutlineFillsItsArea) {
    std::vector<Vector2> l{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};  // an L of area 3
    auto tris = geometry::Triangulate(l);
    // An outline of 6 points gives 6 - 2 = 4 triangles, three indices each.
    ASSERT_EQ(tris.size(), 12u);
    float area = 0;
    // Signed areas are summed, so a triangle with flipped winding lowers the total instead of
    // hiding in it.
    for (size_t i = 0; i < tris.size(); i += 3)
        area += geometry::SignedArea({l[static_cast<size_t>(tris[i])], l[static_cast<size_t>(tris[i + 1])],
                                      l[static_cast<size_t>(tris[i + 2])]});
    EXPECT_NEAR(area, 3.f, 1e-5f);
}

TEST_F(RenderTest, ParticleBurstsRatesLifetimeAndStop) {
    auto* go = SceneManager::CreateGameObject("fx");
    auto* ps = go->AddComponent<ParticleSystem>();  // plays on enable
    EXPECT_TRUE(ps->isPlaying());
    // Stopped and cleared before the settings change, so nothing emitted under the defaults enters
    // the counts below.
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps->main.duration = 1;
    ps->main.loop = false;
    ps->main.startLifetime = 0.5f;
    ps->main.startSpeed = 2;
    ps->main.gravityModifier = 1;
    ps->emission.rateOverTime = 10;
    ps->emission.bursts = {{0.f, 5}, {0.5f, 3}};
    ps->shape.shapeType = ParticleShapeType::Point;
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 5 + 1);  // the first burst and 0.1 s of rate
    // Speed along +y, gravity pulling down.
    EXPECT_NEAR(ps->particles()[0].velocity.y, 2.f, 1e-4f);
    // A particle born during a step starts with its full speed, which is why the check above still
    // sees 2. Gravity first acts on this second step and takes off 9.81 * 0.1 = 0.981.
    ps->Simulate(0.1f);
    EXPECT_NEAR(ps->particles()[0].velocity.y, 2.f - 0.981f, 1e-3f);
    for (int i = 0; i < 4; ++i) ps->Simulate(0.1f);  // t = 0.6: the second burst fired, the first died
    // The 3 come from the second burst. The 5 are what the rate of 10 per second produced within
    // the last 0.5 s, the lifetime; older ones are gone.
    EXPECT_EQ(ps->particleCount(), 3 + 5);
    // This runs to t = 1.6. Emission ends at the duration of 1, and the last particles are gone by
    // 1.5.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());  // not looping: done when the last particle dies

    // Looping restarts the cycle; Stop lets the live particles finish.
    ps->main.loop = true;
    ps->emission.rateOverTime = 0;
    ps->Play();
    // At t = 1.2 the second cycle is 0.2 s old. The first cycle's burst at 0.5 died at 1.0, so
    // five particles remain.
    for (int i = 0; i < 12; ++i) ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 5);  // second cycle's first burst (older ones died)
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    // 0.6 s outlasts the 0.5 s lifetime, so the system passes from not emitting to fully stopped.
    for (int i = 0; i < 6; ++i) ps->Simulate(0.1f);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(RenderTest, ParticleSizeAndColourOverLifeAndChildrenPlayTogether) {
    auto* go = SceneManager::CreateGameObject("fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    auto* child = SceneManager::CreateGameObject("child", go->transform())->AddComponent<ParticleSystem>();
    // The first argument includes the children, so the child, which started playing when it was
    // added, stops too.
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->isPlaying());
    ps->Play();
    EXPECT_TRUE(child->isPlaying());
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);

    ps->main.startLifetime = 1;
    ps->main.startSize = 2;
    ps->emission.rateOverTime = 0;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = FloatCurve(1.f, 0.f);
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient(Color::white(), Color::white().WithAlpha(0));
    // Emit adds the particle directly, so it works on a stopped system with a rate of zero.
    ps->Emit(1);
    ps->Simulate(0.5f);
    DrawList list;
    DrawContext ctx(list, Affine2{}, 1.f);
    ps->Draw(ctx);
    // One particle is one quad, two triangles of three vertices. The first two vertices are the
    // ends of a horizontal edge, so their distance in x is the drawn size.
    ASSERT_EQ(list.vertices().size(), 6u);
    float w = list.vertices()[1].x - list.vertices()[0].x;
    EXPECT_NEAR(w, 1.f, 1e-4f);                 // half the start size at half its life
    EXPECT_NEAR(list.vertices()[0].a, 128, 1);  // half faded
}

TEST_F(RenderTest, ScrolledMeshTextureWrapsInsteadOfStretching) {
    auto* go = SceneManager::CreateGameObject("background");
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->SetQuad({2, 2});
    auto mat = std::make_shared<Material>();
    mat->SetMainTexture(Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255)));
    // The offset moves u to the range 0.25 to 1.25. The quad therefore has to be cut where u
    // reaches 1, with the part beyond it mapped back to start at 0.
    mat->SetMainTextureOffset({0.25f, 0});
    mr->SetMaterial(mat);
    DrawList list;
    DrawContext ctx(list, Affine2{}, 1.f);
    mr->Draw(ctx);
    float area = 0;
    const auto& v = list.vertices();
    // Twice a triangle's area is the cross product of two edges. Absolute values are summed, so
    // overlapping pieces would push the total above 4.
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        area +=
            std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
            2;
    EXPECT_NEAR(area, 4.f, 1e-4f);  // the quad, covered once
    for (const DrawVertex& d : v) {
        EXPECT_GE(d.u, -1e-5f);
        EXPECT_LE(d.u, 1 + 1e-5f);
    }
    EXPECT_GT(v.size(), 6u);  // cut at the texture's seam

    // A shader reshapes the geometry from a named float (a wipe that covers a share).
    mat->SetMainTextureOffset({0, 0});
    mat->SetFloat("_Progress", 0.5f);
    mat->SetShader([](const Material& m, MeshGeometry& g) {
        for (auto& p : g.positions) p.x *= m.GetFloat("_Progress");
    });
    // Clearing the list leaves just the second draw to inspect. With the offset back at 0 there is
    // no seam, so the quad is six vertices again, and its right edge at 1 is scaled to 0.5.
    list.Clear();
    mr->Draw(ctx);
    ASSERT_EQ(list.vertices().size(), 6u);
    float maxX = 0;
    for (const DrawVertex& d : list.vertices()) maxX = std::max(maxX, d.x);
    EXPECT_FLOAT_EQ(maxX, 0.5f);
    EXPECT_FLOAT_EQ(mat->GetFloat("missing"), 0.f);
}

TEST_F(RenderTest, CameraCanvasSortsAmongSpritesOverlayCanvasOnTop) {
    SortingLayer::SetLayers({"Default", "UI"});
    auto* camCanvasGo = CreateUIObject("hud", nullptr);
    auto* camCanvas = camCanvasGo->AddComponent<Canvas>();
    camCanvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    camCanvas->SetSortingLayerName("UI");
    auto* hudImage = CreateUIObject("panel", camCanvasGo->transform())->AddComponent<Image>();
    hudImage->SetColor({10 / 255.f, 0, 0, 1});
    auto* overlayGo = CreateUIObject("popup", nullptr);
    overlayGo->AddComponent<Canvas>();
    CreateUIObject("dialog", overlayGo->transform())->AddComponent<Image>()->SetColor({20 / 255.f, 0, 0, 1});
    Box(1, "UI", 100);  // an obstacle in front of the interface
    Box(2, "Default", 0);
    // The camera canvas sorts as layer UI with order 0, above box 2 on Default and below box 1 at
    // order 100. The overlay canvas comes after the camera's whole scene, whatever the orders
    // there.
    EXPECT_EQ(DrawOrder(), (std::vector<int>{2, 10, 1, 20}));
}

TEST_F(RenderTest, OverlayCameraDrawsOnlyItsLayerAfterTheSceneCamera) {
    Box(1, "Default", 0);
    Box(2, "Default", 0)->SetRenderLayer(Renderer::kOverlayRenderLayer);
    auto* overlay = SceneManager::CreateGameObject("overlay camera")->AddComponent<Camera>();
    // Without this the second camera could be taken for the main one, which the last check rules
    // out.
    overlay->SetIsMain(false);
    overlay->SetDepth(10);
    // The overlay draws over the finished scene, so it must not clear what the first camera drew.
    overlay->SetClearFlags(CameraClearFlags::Nothing);
    overlay->SetCullingMask(1u << Renderer::kOverlayRenderLayer);
    EXPECT_EQ(DrawOrder(), (std::vector<int>{1, 2}));  // each once, the overlay last
    EXPECT_NE(Camera::main(), overlay);
}

// The quad is 6 x 4 = 24 and the masks' union is 6. Clipping to each mask separately would give 4
// + 4 = 8, with the shared strip drawn twice, which would show as a darker or brighter band in
// translucent art.
TEST(MaskClipping, OverlappingMasksShowTheUnionOnce) {
    DrawList list;
    DrawContext ctx(list, Affine2{}, 1.f);
    // Two 2 x 2 masks overlapping by 1 x 2: their union is 3 x 2.
    ctx.SetMasks({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 0}, {3, 0}, {3, 2}, {1, 2}}});
    auto area = [&] {
        float a = 0;
        const auto& v = list.vertices();
        for (size_t i = 0; i + 2 < v.size(); i += 3)
            a += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                           (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
                 2;
        return a;
    };
    const WorldVertex a{{-1, -1}, {}, Color::white()}, b{{5, -1}, {}, Color::white()}, c{{5, 3}, {}, Color::white()},
        d{{-1, 3}, {}, Color::white()};
    ctx.AddQuad(nullptr, 0, 0, a, b, c, d, SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_NEAR(area(), 6.f, 1e-4f);
    list.Clear();
    ctx.AddQuad(nullptr, 0, 0, a, b, c, d, SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_NEAR(area(), 24.f - 6.f, 1e-4f);
}
