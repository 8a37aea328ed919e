#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenes/GameTuning.h"
#include "content/reader/NoteGeneration.h"
#include "engine/platform/ImageCodec.h"
#include "progress/Keys.h"
#include "gameplay/GameConfig.h"
#include "support/TestDataDir.h"

// The level as the real renderer draws it: `strumline --song Ember --screenshot` on SDL's
// offscreen driver with the software renderer, then pixels sampled where the scene data
// (assets/gameplay/game.json, the camera, Ember's chart) says the lanes, the hit points
// and the obstacles must be.
namespace {

namespace fs = std::filesystem;
using engine::Vector3;

// The camera of the "Game" scene: orthographic size 8 at the centre, on a 540 x 960 field.
constexpr int kWidth = 540, kHeight = 960;
constexpr float kPixelsPerUnit = kHeight / 16.f;
constexpr int kFrames = 180;
constexpr float kTime = kFrames / 60.f;

struct Pixel {
    int r, g, b;
};

// What the art's colours look like after blending: the left lane is cyan, the right one
// orange, the eyes of every obstacle and the thin marks inside the hit points white (or
// nearly: a thin stroke blends with what lies under it).
bool Cyan(Pixel p) { return p.r < 120 && p.g > 150 && p.b > 150; }
bool Orange(Pixel p) { return p.r > 200 && p.g > 80 && p.g < 190 && p.b < 90; }
bool White(Pixel p) {
    const int lo = std::min({p.r, p.g, p.b}), hi = std::max({p.r, p.g, p.b});
    return lo >= 170 && hi - lo <= 60;
}

class PlayFieldScreenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path assets = STRUMLINE_TEST_ASSETS_DIR;
        std::ifstream json(assets / "gameplay" / "game.json");
        std::stringstream text;
        text << json.rdbuf();
        s_tuning = GameTuning::FromJson(text.str());

        std::ifstream bin(assets / "songs" / "ember.bin", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
        Korvalin::Data::NoteGeneration::LoadFileContent(
            bytes, Korvalin::Data::Difficulty::Easy,
            [](std::vector<Korvalin::Data::NoteData> notes) { s_notes = std::move(notes); },
            [](const std::string& error) { ADD_FAILURE() << error; });

        const fs::path dir = TestTempBase() / ("strumline-e2e-window-" + std::to_string(::getpid()));
        fs::create_directories(dir / "data");
        // A player past the tutorial: its overlay would cover half the field.
        std::ofstream(dir / "data" / "prefs.json") << "{\"" << Keys::Tutorial << "\": \"{\\\"_isShow\\\":true}\"}";
        const std::string png = (dir / "level.png").string();
        const std::string cmd = "SDL_VIDEODRIVER=offscreen '" + std::string(STRUMLINE_BINARY_DIR) +
                                "/strumline' --song Ember --data-dir '" + (dir / "data").string() + "' --screenshot '" +
                                png + "' --frames " + std::to_string(kFrames) + " > /dev/null 2>&1";
        s_exit = std::system(cmd.c_str());
        std::string error;
        if (auto img = engine::ImageCodec::DecodeFile(png, &error)) s_image = std::move(*img);
        fs::remove_all(dir);
    }

    void SetUp() override {
        ASSERT_EQ(s_exit, 0) << "strumline --screenshot failed";
        ASSERT_EQ(s_image.width, kWidth);
        ASSERT_EQ(s_image.height, kHeight);
        ASSERT_FALSE(s_notes.empty());
    }

    static Pixel At(int x, int y) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(s_image.width) + static_cast<size_t>(x)) * 4;
        return {s_image.rgba[i], s_image.rgba[i + 1], s_image.rgba[i + 2]};
    }
    static int PxX(float x) { return static_cast<int>(std::lround(kWidth / 2.f + x * kPixelsPerUnit)); }
    static int PxY(float y) { return static_cast<int>(std::lround(kHeight / 2.f - y * kPixelsPerUnit)); }

    // Pixels of a kind in a box of half-size `half` world units round a world point.
    template <class Kind>
    static int Count(Vector3 at, float half, Kind kind) {
        int n = 0;
        const int r = static_cast<int>(half * kPixelsPerUnit);
        for (int y = PxY(at.y) - r; y <= PxY(at.y) + r; ++y)
            for (int x = PxX(at.x) - r; x <= PxX(at.x) + r; ++x)
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && kind(At(x, y))) ++n;
        return n;
    }

    // A lane's path: the right one from the scene data, the left one its mirror.
    static std::vector<Vector3> Path(bool right) {
        std::vector<Vector3> path = s_tuning.lanePathRight;
        if (!right)
            for (auto& p : path) p.x = -p.x;
        return path;
    }

    // Where an obstacle that has travelled for `sec` of its trip stands on `path`.
    static Vector3 Along(const std::vector<Vector3>& path, float sec) {
        float d = sec / GameConfig::SPEED_OBSTACLE_MOVE * s_tuning.PathLength();
        for (size_t i = 1; i < path.size(); ++i) {
            const float seg = Vector3::Distance(path[i - 1], path[i]);
            if (d <= seg) return path[i - 1] + (path[i] - path[i - 1]) * (d / seg);
            d -= seg;
        }
        return path.back();
    }

    // The obstacles on screen at kTime: notes spawned 2.5 s before their time, not yet
    // near the hit point (a press would not have met them: nobody plays).
    static std::vector<std::pair<bool, Vector3>> Obstacles() {
        std::vector<std::pair<bool, Vector3>> out;
        for (const auto& n : s_notes) {
            const float travelled = kTime - (n.timeAppear - GameConfig::SPEED_OBSTACLE_MOVE);
            if (travelled < 0.2f || travelled > GameConfig::SPEED_OBSTACLE_MOVE - 0.2f) continue;
            const bool right = n.stringIndex % 12 == 1;
            out.emplace_back(right, Along(Path(right), travelled));
        }
        return out;
    }

    static bool NearObstacle(Vector3 p, float within) {
        for (const auto& [lane, at] : Obstacles())
            if (Vector3::Distance(at, p) < within) return true;
        return false;
    }

    static inline GameTuning s_tuning;
    static inline std::vector<Korvalin::Data::NoteData> s_notes;
    static inline engine::DecodedImage s_image;
    static inline int s_exit = -1;
};

TEST_F(PlayFieldScreenshot, ObstaclesStandWhereTheirNotesAndThePathPutThem) {
    const auto obstacles = Obstacles();
    ASSERT_GE(obstacles.size(), 1u) << "Ember's chart has no obstacle on screen at " << kTime << " s";
    for (const auto& [right, at] : obstacles) {
        SCOPED_TRACE(testing::Message() << (right ? "right" : "left") << " obstacle at " << at.x << ", " << at.y);
        EXPECT_GE(Count(at, 0.4f, White), 6) << "no obstacle drawn there";
        // The same place on the other lane, where no note is due, shows no obstacle: the
        // count above is the obstacle, not the lane. (Above the horizon the stars are white.)
        const Vector3 mirror{-at.x, at.y, 0};
        if (!NearObstacle(mirror, 1.5f) && mirror.y < 2.f) {
            EXPECT_EQ(Count(mirror, 0.4f, White), 0);
        }
    }
}

TEST_F(PlayFieldScreenshot, LanesRunAlongTheirPathsInTheirColours) {
    for (bool right : {false, true}) {
        const auto path = Path(right);
        auto laneColour = right ? Orange : Cyan;
        int checked = 0;
        for (size_t i = 1; i < path.size(); ++i)
            for (float f : {0.3f, 0.7f}) {
                const Vector3 p = path[i - 1] + (path[i] - path[i - 1]) * f;
                if (NearObstacle(p, 1.f) || p.y > 6.5f) continue;
                SCOPED_TRACE(testing::Message() << (right ? "right" : "left") << " lane at " << p.x << ", " << p.y);
                EXPECT_GE(Count(p, 0.6f, laneColour), 15);
                // Halfway to the centre line is floor: neither lane's colour. (Near the top
                // the lanes are too close to the centre for that.)
                const Vector3 between{p.x * 0.5f, p.y, 0};
                if (std::abs(p.x) - std::abs(between.x) > 1.1f) {
                    EXPECT_EQ(Count(between, 0.25f, Cyan), 0);
                    EXPECT_EQ(Count(between, 0.25f, Orange), 0);
                }
                ++checked;
            }
        EXPECT_GE(checked, 2);
    }
}

TEST_F(PlayFieldScreenshot, HitPointsSitAtTheEndOfTheirLanes) {
    for (bool right : {false, true}) {
        const Vector3 hit{right ? s_tuning.hitPointRight.x : -s_tuning.hitPointRight.x, s_tuning.hitPointRight.y, 0};
        SCOPED_TRACE(right ? "right hit point" : "left hit point");
        ASSERT_FALSE(NearObstacle(hit, 1.f));
        // The mark's core is filled in the lane's colour, and its inner outline is white,
        // which the lane itself never is.
        EXPECT_TRUE((right ? Orange : Cyan)(At(PxX(hit.x), PxY(hit.y))));
        EXPECT_GE(Count(hit, 0.5f, White), 4);
        const Vector3 upLane{hit.x, hit.y + 2.5f, 0};
        if (!NearObstacle(upLane, 1.f)) {
            EXPECT_EQ(Count(upLane, 0.5f, White), 0);
        }
    }
}

}  // namespace
