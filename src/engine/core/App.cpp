#include "engine/core/App.h"

#include "engine/audio/AudioSystem.h"
#include <chrono>

#include "engine/core/ComponentLoop.h"
#include "engine/core/FrameStats.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/net/Network.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Platform.h"
#include "engine/render/SceneRenderer.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

void App::Frame(float dt) {
    const bool timed = FrameStats::active();
    const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    Time::BeginFrame(dt);
    if (m_platform) {
        if (!m_platform->PollEvents(dt)) m_quit = true;
        // Layout first, so rays meet the UI where it was shown.
        SceneRenderer::UpdateLayoutIfStale();
        EventSystem::Process(Input::BeginFrame());
    }
    const auto audioAt = std::chrono::steady_clock::now();
    AudioSystem::Update(Time::unscaledDeltaTime());
    // On the virtual headless device the music moves with the frames, not with real time, so
    // how long a present took says nothing about what is heard (shots of a headless run).
    const bool presents = m_platform && !m_platform->IsHeadless() && AudioSystem::mode() != AudioMode::Headless;
    Network::Update();
    ComponentLoop::RunStarts();
    ComponentLoop::RunUpdate();
    RoutineScheduler::Step();
    TweenManager::Step(Time::deltaTime(), Time::unscaledDeltaTime());
    ComponentLoop::RunLateUpdate();

    // Cap the catch-up so one long hitch cannot spiral into hundreds of fixed steps.
    m_fixedAccumulator += Time::deltaTime();
    int steps = 0;
    while (m_fixedAccumulator >= Time::kFixedDeltaTime && steps < 10) {
        m_fixedAccumulator -= Time::kFixedDeltaTime;
        m_fixedTime += Time::kFixedDeltaTime;
        Time::SetFixedStep(true, m_fixedTime);
        ComponentLoop::RunFixedUpdate();
        Physics2D::Step(Time::kFixedDeltaTime);
        Time::SetFixedStep(false, m_fixedTime);
        ++steps;
    }
    if (steps == 10) m_fixedAccumulator = 0;

    SceneManager::EndFrame(Time::deltaTime());
    if (m_platform && m_drawing) m_platform->Render();
    // A frame left undrawn presents nothing to measure.
    if (presents && m_drawing)
        Time::AddPresentLatency(std::chrono::duration<double>(std::chrono::steady_clock::now() - audioAt).count());
    if (timed) FrameStats::Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

int64_t App::RunFrames(int64_t frames, float dt) {
    int64_t n = 0;
    while (n < frames && !m_quit) {
        Frame(dt);
        ++n;
    }
    return n;
}

}  // namespace engine
