#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/storage/AppPaths.h"
#include "engine/storage/PlayerPrefs.h"
#include "gameplay/EventHanlder.h"
#include "progress/GameDataManager.h"
#include "progress/TimeHelper.h"
#include "progress/UserDataHelper.h"
#include "support/TestDataDir.h"

// A private data folder with empty preferences, a pinned local clock (SetNow) and quiet logs.
// Restart() simulates the next run of the app: everything in memory is forgotten and
// read back from the folder.
class ProgressFixture : public ::testing::Test {
protected:
    using DateTime = TimeHelper::DateTime;

    void SetUp() override {
        static std::atomic<int> counter{0};
        m_dir = TestTempBase() / ("strumline-progress-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        engine::Log::SetConsole(false);
        engine::AppPaths::SetDataDir(m_dir);
        // Local time is UTC here, so a local test time is also the device clock's time.
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        SetNow(At(20000, 10, 0, 0));
    }
    void TearDown() override { RemoveTestFolder(m_dir); }
    void Restart() {
        UserDataHelper::Unload();
        engine::PlayerPrefs::Reset();
        EventHanlder::ClearAll();
    }
    // A local date and time; day 0 is 1970-01-01.
    static DateTime At(int day, int h, int m, int s) {
        using namespace std::chrono;
        return DateTime{days{day} + hours{h} + minutes{m} + seconds{s}};
    }

    void SetNow(DateTime t) {
        m_now = t;
        engine::Device::SetNowForTesting(std::chrono::system_clock::time_point(t.time_since_epoch()));
    }

    std::filesystem::path m_dir;
    DateTime m_now;
};
