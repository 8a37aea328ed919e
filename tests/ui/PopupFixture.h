/*
 * Runs the app on a headless platform so that tests can drive popups frame by frame. SetUp
 * registers the scene, creates the platform and the app, loads the scene and adds the sound
 * manager; a test then queues input or calls a popup and steps frames to see the effect. Frame
 * passes the same fixed step each time, so a number of frames stands for a known stretch of time.
 * FindChild looks up the parts of a popup by object name.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/PopupTemplates.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GlobalManager.h"
#include "support/GameWorld.h"
#include "ui/SoundManager.h"

// A headless 540 x 960 play field with a scene holding one root canvas (reference
// 1080 x 1920), the popup templates, and a sound manager whose plays can be counted.
class PopupFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        m_dir = FreshGameWorld("strumline-popups");
        engine::AudioSystem::UseHeadless(true);
        PopupTemplates::Register();
        // Registered before the load below, which runs BuildScene and so fills canvas; a later
        // load of the same scene fills it again.
        engine::SceneManager::RegisterScene("PopupTest", [this](engine::Scene&) { BuildScene(); });
        platform = std::make_unique<engine::HeadlessPlatform>(540, 960);
        app = std::make_unique<engine::App>(platform.get());
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("PopupTest"));
        MakeSound();
        Frame();
    }

    void TearDown() override { RemoveTestFolder(m_dir); }

    void BuildScene() {
        engine::GameObject* go = engine::CreateUIObject("Canvas", nullptr);
        canvas = go->AddComponent<engine::Canvas>();
    }

    void MakeSound() {
        // An existing manager is kept: it lives in the persistent scene, not in the popup scene.
        if (GlobalManager::Instance()) return;
        auto& persistent = engine::SceneManager::PersistentScene();
        engine::GameObject* root = persistent.CreateGameObject("GlobalManager");
        // Inactive until the sound manager is wired in, so the root becomes active with
        // m_soundManager already set.
        root->SetActive(false);
        auto* global = root->AddComponent<GlobalManager>();
        engine::GameObject* soundObj = persistent.CreateGameObject("Sound", root->transform());
        soundObj->AddComponent<engine::AudioSource>();
        auto* s = soundObj->AddComponent<SoundManager>();
        for (const char* name : {"UIPopup", "buttonDefault"})
            s->m_listSoundInfo.push_back(
                {name, engine::AudioClip::FromPcm(std::vector<int16_t>(800, 0), 8000, 1, name)});
        global->m_soundManager = s;
        root->SetActive(true);
    }
    SoundManager* Sound() const { return GlobalManager::Instance()->Sound(); }

    void Frame() { app->Frame(kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Rounds a part of a frame up: 0.31 s is 18.6 frames and runs 19, while 0.25 s stays at 15.
    void RunFor(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.999f)); }

    // The centre of an object's rect in play-field pixels.
    static engine::Vector2 Center(engine::GameObject* go) {
        engine::Vector3 c[4];
        go->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 2 are diagonally opposite, so their mean is the centre.
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    // A finger down this frame and up the next, through the same input queue as the device.
    void Tap(engine::Vector2 at) {
        engine::Input::QueuePointerDown(0, at);
        Frame();
        engine::Input::QueuePointerUp(0, at);
        Frame();
    }
    engine::Transform* Parent() const { return canvas->transform(); }

    std::filesystem::path m_dir;
    std::unique_ptr<engine::HeadlessPlatform> platform;
    // Declared after platform, whose raw pointer it was given, so that it is destroyed first.
    std::unique_ptr<engine::App> app;
    engine::Canvas* canvas = nullptr;
};

// The named descendant of `root` (depth first), or null.
inline engine::GameObject* FindChild(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    // The root itself is not tested, and of several objects with the same name the first one met
    // wins.
    for (auto& child : root->children()) {
        if (child->name() == name) return child.get();
        if (auto* found = FindChild(child.get(), name)) return found;
    }
    return nullptr;
}
