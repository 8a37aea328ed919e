#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "services/DoOnMainThread.h"
#include "services/FirebaseManager.h"
#include "services/ServiceClients.h"
#include "support/GameWorld.h"

// A game world with a service scene: a fresh data folder, the main-thread queue, the log
// captured, and the service clients shut down after each test.
class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = FreshGameWorld("services");
        engine::SceneManager::RegisterScene("Services", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("Services");
        Korvalin::Utils::DoOnMainThread::Instance()->Initial();
        m_listener = engine::Log::AddListener([this](engine::Log::Level, const std::string& line) {
            std::lock_guard lock(m_logMutex);
            m_log.push_back(line);
        });
    }
    void TearDown() override {
        ServiceClients::Shutdown(0.2);
        // The listener writes into this fixture, which goes before the world does.
        engine::Log::RemoveListener(m_listener);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Runs frames (draining the main-thread queue) until `done` or about `seconds`.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            m_app.Frame(1.f / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    std::vector<std::string> Log() {
        std::lock_guard lock(m_logMutex);
        return m_log;
    }
    bool Logged(const std::string& line) {
        for (const auto& l : Log())
            if (l == line) return true;
        return false;
    }
    bool LoggedStartingWith(const std::string& prefix) {
        for (const auto& l : Log())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    void ClearLog() {
        std::lock_guard lock(m_logMutex);
        m_log.clear();
    }

    // A service manager with every module switched on, as the service scene has it.
    FirebaseManager* SwitchedOnManager() {
        auto* m = FirebaseManager::Instance();
        m->enableFirebaseAnalytic = m->enableFirebaseCloudMessage = m->enableFirebaseRemoteConfig = true;
        return m;
    }

    std::filesystem::path m_dir;
    engine::App m_app;
    int m_listener = 0;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};
