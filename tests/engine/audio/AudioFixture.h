#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

// A fresh audio system per test (headless unless the test picks another device) and a
// scene to put sources on.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::AudioSystem::UseHeadless(true);
    }
    engine::AudioSource* NewSource(const std::string& name = "source") {
        return engine::SceneManager::CreateGameObject(name)->AddComponent<engine::AudioSource>();
    }
    // A mono clip of `seconds` at `rate` holding one constant sample value.
    static std::shared_ptr<engine::AudioClip> Constant(double seconds, int16_t value = 1000, int rate = 48000) {
        return engine::AudioClip::FromPcm(std::vector<int16_t>(static_cast<size_t>(std::lround(seconds * rate)), value),
                                          rate, 1, "constant");
    }
    static std::vector<uint8_t> ReadFixture(const std::string& name) {
        // Not __FILE__: ccache's base_dir makes it relative to the build folder.
        std::ifstream in(std::filesystem::path(STRUMLINE_SHIPPED_ASSETS_DIR) / ".." / "tests" / "engine" / "audio" /
                             "fixtures" / name,
                         std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};
