#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/scenes/GameLaunch.h"
#include "app/scenes/GameScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/storage/AppPaths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/EventHanlder.h"
#include "gameplay/GameConfig.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/MusicManager.h"
#include "gameplay/Obstacle.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "support/GameWorld.h"
#include "support/TestDataDir.h"

// A sound device is heard some time after the level asks for the song (a frame for the
// player to start it, then the device's queue). The obstacles must still meet the hit line
// when the music clock reaches their notes, however late the song is heard.
namespace {

namespace fs = std::filesystem;

class MusicSync : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        m_dir = TestTempBase() / ("strumline-music-sync-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        engine::Log::SetConsole(false);
        engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
        engine::AppPaths::SetDataDir(m_dir);
        engine::AudioSystem::UseHeadless(true);
        engine::AudioSystem::SetHeadlessLead(-GetParam());
        std::string why;
        ASSERT_TRUE(GameLaunch::PrepareSong("Ember", &why)) << why;
        GameScene::Register();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
    }

    void TearDown() override { RemoveTestFolder(m_dir); }

    // For each note (lane, due time in ms): the music clock minus the note's time at the
    // frame its obstacle first stands at or below the hit line. `lead(t)` is how far the
    // song runs ahead of the frames at frame time t.
    std::map<std::pair<int, long>, double> Run(float seconds, const std::function<float(float)>& lead) {
        engine::HeadlessPlatform platform;
        engine::App app(&platform);
        GameManager* gm = GameManager::Instance();
        EXPECT_NE(gm, nullptr);
        std::map<std::pair<int, long>, double> out;
        if (!gm) return out;
        const float hitY = gm->GetPosHit(LineIndex::LeftLine).y;
        app.RunFrames(1, kDt);  // the level starts (and sets three lives) on its first frame
        // Nobody plays: every obstacle runs down to the platform, and enough lives keep
        // the level going.
        gm->SetLifePlayer(1000);
        for (int frame = 1; frame < static_cast<int>(seconds / kDt); ++frame) {
            engine::AudioSystem::SetHeadlessLead(-GetParam() + lead(static_cast<float>(frame) * kDt));
            app.RunFrames(1, kDt);
            const double music = gm->Global()->Music()->TimeCurrent();
            for (int lane : {0, 1})
                for (const auto& ref : lane ? gm->m_listObstacleRight : gm->m_listObstacleLeft) {
                    const Obstacle* o = ref.Get();
                    if (!o || o->IsDie() || o->transform()->position().y > hitY + 1e-4f) continue;
                    const double due = o->NoteData().timeAppear + GameConfig::SPEED_OBSTACLE_MOVE;
                    out.emplace(std::pair{lane, std::lround(due * 1000)}, music - due);
                }
        }
        return out;
    }

    static constexpr float kDt = 1.f / 60.f;
    fs::path m_dir;
};

TEST_P(MusicSync, ObstaclesCrossTheHitLineWhenTheMusicReachesTheirNotes) {
    const auto crossings = Run(14.f, [](float) { return 0.f; });
    ASSERT_GE(crossings.size(), 8u);
    for (const auto& [key, offset] : crossings) {
        SCOPED_TRACE(testing::Message() << "note at " << key.second << " ms, lane " << key.first);
        // The frame an obstacle reaches the line lies within one frame after its note.
        EXPECT_GE(offset, -kDt - 1e-3);
        EXPECT_LE(offset, kDt + 1e-3);
    }
}

// Notes that spawn after `settledAfterSec` cross within a frame, the dead band, and what
// the song gains on the frames during a 2.5 s flight.
void ExpectOnTime(const std::map<std::pair<int, long>, double>& crossings, float settledAfterSec, float gainPerSec) {
    int checked = 0;
    for (const auto& [key, offset] : crossings) {
        if (key.second / 1000.f - GameConfig::SPEED_OBSTACLE_MOVE < settledAfterSec) continue;
        SCOPED_TRACE(testing::Message() << "note at " << key.second << " ms, lane " << key.first);
        EXPECT_NEAR(offset, 0, 1 / 60.0 + 0.005 + gainPerSec * 2.5 + 1e-3);
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

TEST_P(MusicSync, TheLevelClockFollowsASoundCardThatRunsFast) {
    ExpectOnTime(Run(30.f, [](float t) { return 0.004f * t; }), 0.f, 0.004f);
}

TEST_P(MusicSync, TheLevelClockCatchesUpWithTheSongAfterAStall) {
    // The song went on playing 0.25 s while the frames stood still. Obstacles already on
    // their way arrive late (only the frames move them); those spawned after it are on time.
    ExpectOnTime(Run(30.f, [](float t) { return t < 6.f ? 0.f : 0.25f; }), 6.5f, 0.f);
}

// A frame is seen when it is presented, some milliseconds after the music clock was read:
// the obstacles are drawn that much ahead, so they meet the line as their notes are heard.
TEST_P(MusicSync, ObstaclesAreDrawnAheadByThePresentLeadOnly) {
    constexpr double kLead = 0.008;
    for (int i = 0; i < 32; ++i) engine::Time::AddPresentLatency(kLead);
    engine::HeadlessPlatform platform;
    engine::App app(&platform);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    const float hitY = gm->GetPosHit(LineIndex::LeftLine).y;
    app.RunFrames(1, kDt);
    gm->SetLifePlayer(1000);
    // Per obstacle, its height and the music clock in the frame before it reached the line.
    std::map<const Obstacle*, std::pair<float, double>> above;
    int checked = 0;
    for (int frame = 1; frame < static_cast<int>(12.f / kDt); ++frame) {
        app.RunFrames(1, kDt);
        const double music = gm->Global()->Music()->TimeCurrent();
        for (const auto& ref : gm->m_listObstacleLeft) {
            const Obstacle* o = ref.Get();
            if (!o || o->IsDie()) continue;
            const float y = o->transform()->position().y;
            if (y > hitY) {
                above[o] = {y, music};
                continue;
            }
            const auto it = above.find(o);
            if (it == above.end()) continue;
            // Between two frames the obstacle moves at constant speed down the lane.
            const auto [y0, m0] = it->second;
            const double heardAtLine = m0 + (music - m0) * (y0 - hitY) / (y0 - y);
            const double due = o->NoteData().timeAppear + GameConfig::SPEED_OBSTACLE_MOVE;
            EXPECT_NEAR(heardAtLine - due, -kLead, 5e-4);
            above.erase(it);
            ++checked;
        }
    }
    EXPECT_GE(checked, 3);
}

// Heard at once, after a typical device queue, and after a slow one.
INSTANTIATE_TEST_SUITE_P(DeviceLatency, MusicSync, ::testing::Values(0.f, 0.045f, 0.2f));

}  // namespace
