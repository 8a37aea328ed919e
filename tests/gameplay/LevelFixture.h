#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scenes/GameScene.h"
#include "app/scenes/GameTuning.h"
#include "content/ReadContent.h"
#include "content/SongsFactory.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/storage/AppPaths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/EventHanlder.h"
#include "gameplay/GameManager.h"
#include "gameplay/InputHandle.h"
#include "gameplay/Obstacle.h"
#include "gameplay/UIHub.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "support/GameWorld.h"

// A "Game" scene on the headless app with a chart given note by note (song times, as
// note generation delivers them) and a silent clip of the given length as its audio.
class LevelFixture : public ::testing::Test {
protected:
    using NoteData = Korvalin::Data::NoteData;
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        m_dir = FreshGameWorld("strumline-gameplay");
        engine::AudioSystem::UseHeadless(true);
        GameManager::SetSeed(7);
        m_tuning = GameTuning::Load();
    }

    void TearDown() override { RemoveTestFolder(m_dir); }

    static NoteData Tap(float t, int lane) {
        NoteData n;
        n.timeAppear = t;
        n.stringIndex = lane;
        n.nodeID = 72 + lane;
        return n;
    }
    static NoteData Hold(float t, int lane, float duration) {
        NoteData n = Tap(t, lane);
        n.duration = duration;
        n.type = 1;
        return n;
    }

    // Builds the scene with this chart; the first frame has not run yet. Bonus pick-ups
    // are off unless `bonus` (their draws would make the chart's outcome random).
    void Load(std::vector<NoteData> notes, float songSec = 30.f, bool bonus = false) {
        for (size_t i = 0; i < notes.size(); ++i) notes[i].noteOrder = static_cast<int>(i);
        GameDataManager::SongInfoCurrent() =
            std::make_shared<SongInfo>(0, "Test Click", 0, 0, SongState::Unlock, false);
        GameDataManager::Audio() = engine::AudioClip::FromPcm(
            std::vector<int16_t>(static_cast<size_t>(songSec * 8000), 0), 8000, 1, "silence");
        GameDataManager::FileBinalys().clear();
        if (!bonus) m_tuning.maxEnemyBonus = 0;
        m_tuning.factorSpawnNewEnemy = 0;
        engine::SceneManager::RegisterScene("Game", [this](engine::Scene& s) { GameScene::Build(s, m_tuning); });
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        // Empty content bytes leave the generated chart as it is: the test's chart.
        gm->m_readContent->m_listNodeInfoSave = std::move(notes);
        hub = gm->m_uiHub.Get();
    }

    void Frames(int n) { m_app.RunFrames(n, kDt); }
    // Steps until `done` or `maxFrames`; returns the frames run.
    template <class F>
    int FramesUntil(F done, int maxFrames = 60 * 60) {
        int n = 0;
        while (!done() && n < maxFrames) {
            m_app.Frame(kDt);
            ++n;
        }
        return n;
    }

    InputHandle* Input(LineIndex lane) const {
        return lane == LineIndex::RightLine ? hub->m_inputRight.Get() : hub->m_inputLeft.Get();
    }
    void Press(LineIndex lane) { Input(lane)->OnDown(); }
    void Release(LineIndex lane) { Input(lane)->OnUp(); }

    Obstacle* First(LineIndex lane) {
        auto& list = gm->LaneList(lane);
        return list.empty() ? nullptr : list.front().Get();
    }
    // Steps until the lane's first obstacle is at or below `dy` above its hit point.
    int UntilAt(LineIndex lane, float dy) {
        return FramesUntil([&] {
            Obstacle* o = First(lane);
            return o && o->transform()->position().y - gm->GetPosHit(lane).y <= dy;
        });
    }
    float Speed() const { return gm->GetDistancePerSecond(); }

    GameTuning m_tuning;
    engine::HeadlessPlatform m_platform;
    engine::App m_app{&m_platform};
    GameManager* gm = nullptr;
    UIHub* hub = nullptr;
    std::filesystem::path m_dir;
};
