// Frame time of a scene of 500 sprites and 50 texts drawn through our renderer (scene ->
// sorted draw list -> SDL_RenderGeometry batches), against a bare SDL2 loop that draws the
// same sprites (SDL_RenderGeometry per sprite, and SDL_RenderCopyEx) and the same
// pre-rendered text textures with SDL_RenderCopy, on the same SDL renderer in the same run. SDL's software renderer on the
// dummy driver (set SDL_VIDEODRIVER to use another); both present every frame.
// bare_sdl_ms is the per-sprite SDL_RenderGeometry loop, the like-for-like floor; the
// SDL_RenderCopyEx loop is printed on the line above.
// The last line is one JSON object: {"ours_ms": ..., "bare_sdl_ms": ..., "ratio": ...}.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/FontEngine.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/core/World.h"

namespace {

constexpr int kSprites = 500;
constexpr int kTexts = 50;
constexpr float kPpu = 60.f;  // camera: orthographic size 8 on 960 rows

struct SpriteSpec {
    float x, y, angle, scale;
};
struct TextSpec {
    float x, y;
    std::string text;
};

std::vector<SpriteSpec> g_sprites;
std::vector<TextSpec> g_texts;
engine::SdlPlatform* g_platform = nullptr;

std::string AssetPath(const char* rel) { return std::string(STRUMLINE_TEST_ASSETS_DIR) + "/" + rel; }

void MakeSpecs() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> ux(-4.f, 4.f), uy(-7.5f, 7.5f), ua(0.f, 360.f), us(0.4f, 1.2f);
    for (int i = 0; i < kSprites; ++i) g_sprites.push_back({ux(rng), uy(rng), ua(rng), us(rng)});
    for (int i = 0; i < kTexts; ++i)
        g_texts.push_back({ux(rng) * 0.6f, uy(rng), "Score " + std::to_string(1000 + i * 37)});
}

void BuildScene() {
    engine::SceneManager::RegisterScene("Bench", [](engine::Scene& scene) {
        auto* cam = scene.CreateGameObject("camera")->AddComponent<engine::Camera>();
        cam->SetOrthographicSize(8);
        cam->SetBackgroundColor({0.1f, 0.1f, 0.2f, 1});
        auto sprite = engine::Sprite::Load("demo/pick.png");
        for (const SpriteSpec& s : g_sprites) {
            auto* go = scene.CreateGameObject("sprite");
            go->transform()->SetPosition({s.x, s.y, 0});
            go->transform()->SetLocalEulerAngles({0, 0, s.angle});
            go->transform()->SetLocalScale({s.scale, s.scale, 1});
            go->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
        }
        for (const TextSpec& t : g_texts) {
            auto* go = scene.CreateGameObject("text");
            go->transform()->SetPosition({t.x, t.y, 0});
            auto* tr = go->AddComponent<engine::TextRenderer>();
            tr->SetText(t.text);
            tr->SetCharacterSize(0.4f);
        }
    });
    engine::SceneManager::LoadSceneNow("Bench");
}

void BM_OurRenderer(benchmark::State& state) {
    engine::App app(g_platform);
    app.Frame(1.f / 60.f);  // starts, first texture uploads
    for (auto _ : state) g_platform->Render();
}
BENCHMARK(BM_OurRenderer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Our CPU side alone: layout, sorting and the draw list, nothing submitted.
void BM_BuildDrawList(benchmark::State& state) {
    engine::DrawList list;
    for (auto _ : state) {
        engine::SceneRenderer::BuildFrame(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// What both bare loops draw with: the sprite texture and the labels rendered once.
struct BareAssets {
    SDL_Texture* sprite = nullptr;
    int width = 0, height = 0;
    std::vector<std::pair<SDL_Texture*, SDL_FRect>> labels;

    explicit BareAssets(SDL_Renderer* r) {
        sprite = IMG_LoadTexture(r, AssetPath("demo/pick.png").c_str());
        SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sprite, SDL_ScaleModeLinear);
        SDL_QueryTexture(sprite, nullptr, nullptr, &width, &height);
        TTF_Font* font = TTF_OpenFont(AssetPath("fonts/DejaVuSans.ttf").c_str(), static_cast<int>(0.4f * kPpu + 0.5f));
        for (const TextSpec& t : g_texts) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, t.text.c_str(), SDL_Color{255, 255, 255, 255});
            SDL_Texture* lt = SDL_CreateTextureFromSurface(r, s);
            float w = static_cast<float>(s->w), h = static_cast<float>(s->h);
            labels.push_back({lt, {270 + t.x * kPpu - w / 2, 480 - t.y * kPpu - h / 2, w, h}});
            SDL_FreeSurface(s);
        }
        TTF_CloseFont(font);
    }
    ~BareAssets() {
        for (auto& l : labels) SDL_DestroyTexture(l.first);
        SDL_DestroyTexture(sprite);
    }
    BareAssets(const BareAssets&) = delete;
    BareAssets& operator=(const BareAssets&) = delete;
};

// Black bars, then the field's background, as our renderer does.
void BeginBareFrame(SDL_Renderer* r) {
    const SDL_Rect field{0, 0, engine::Graphics::screenWidth(), engine::Graphics::screenHeight()};
    SDL_RenderSetViewport(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderSetViewport(r, &field);
    SDL_SetRenderDrawColor(r, 26, 26, 51, 255);
    SDL_RenderFillRect(r, nullptr);
}

void EndBareFrame(SDL_Renderer* r, const BareAssets& a) {
    for (const auto& l : a.labels) SDL_RenderCopyF(r, l.first, nullptr, &l.second);
    SDL_RenderPresent(r);
}

void BM_BareSdl(benchmark::State& state) {
    auto* r = static_cast<SDL_Renderer*>(g_platform->nativeRenderer());
    BareAssets a(r);
    for (auto _ : state) {
        BeginBareFrame(r);
        for (const SpriteSpec& s : g_sprites) {
            float sw = static_cast<float>(a.width) / 100.f * kPpu * s.scale;
            float sh = static_cast<float>(a.height) / 100.f * kPpu * s.scale;
            SDL_FRect dst{270 + s.x * kPpu - sw / 2, 480 - s.y * kPpu - sh / 2, sw, sh};
            SDL_RenderCopyExF(r, a.sprite, nullptr, &dst, -s.angle, nullptr, SDL_FLIP_NONE);
        }
        EndBareFrame(r, a);
    }
}
BENCHMARK(BM_BareSdl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same sprites as textured quads, one SDL_RenderGeometry call per sprite: the bare
// form of what our renderer submits (it batches them into a few calls).
void BM_BareSdlGeometry(benchmark::State& state) {
    auto* r = static_cast<SDL_Renderer*>(g_platform->nativeRenderer());
    BareAssets a(r);
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        BeginBareFrame(r);
        for (const SpriteSpec& s : g_sprites) {
            float hw = static_cast<float>(a.width) / 200.f * kPpu * s.scale;
            float hh = static_cast<float>(a.height) / 200.f * kPpu * s.scale;
            float c = std::cos(s.angle * 3.14159265f / 180.f), sn = std::sin(s.angle * 3.14159265f / 180.f);
            float cx = 270 + s.x * kPpu, cy = 480 - s.y * kPpu;
            SDL_Vertex v[4];
            const float corners[4][4] = {{-hw, hh, 0, 0}, {hw, hh, 1, 0}, {hw, -hh, 1, 1}, {-hw, -hh, 0, 1}};
            for (int k = 0; k < 4; ++k) {
                float x = corners[k][0], y = corners[k][1];
                v[k].position = {cx + x * c - y * sn, cy - (x * sn + y * c)};
                v[k].color = {255, 255, 255, 255};
                v[k].tex_coord = {corners[k][2], corners[k][3]};
            }
            SDL_RenderGeometry(r, a.sprite, v, 4, quad, 6);
        }
        EndBareFrame(r, a);
    }
}
BENCHMARK(BM_BareSdlGeometry)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                ms[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char** argv) {
    engine::World world;
    engine::Log::SetConsole(false);
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    MakeSpecs();
    engine::SdlPlatform platform;
    const auto o = engine::SdlPlatform::Options::Offscreen();
    std::string error;
    if (!platform.Init(o, &error)) {
        std::fprintf(stderr, "bench_render: no renderer: %s\n", error.c_str());
        return 1;
    }
    if (!TTF_WasInit()) TTF_Init();
    g_platform = &platform;
    BuildScene();
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    engine::SceneManager::Shutdown();
    // The like-for-like floor is the same quads through SDL_RenderGeometry; the
    // SDL_RenderCopyEx loop is what a bare SDL2 game would more often write.
    const double ours = recorder.ms["BM_OurRenderer/min_time:2.000"];
    const double bare = recorder.ms["BM_BareSdlGeometry/min_time:2.000"];
    const double copyEx = recorder.ms["BM_BareSdl/min_time:2.000"];
    std::printf("draw list alone %.3f ms; bare SDL_RenderCopyEx loop %.3f ms (ratio %.3f)\n",
                recorder.ms["BM_BuildDrawList/min_time:1.000"], copyEx, copyEx > 0 ? ours / copyEx : -1.0);
    std::printf("{\"ours_ms\": %.3f, \"bare_sdl_ms\": %.3f, \"ratio\": %.3f}\n", ours, bare,
                bare > 0 ? ours / bare : -1.0);
    return 0;
}
