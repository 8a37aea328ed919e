/*
 * The static calls pick a plain or an animated transition and pass it to the singleton, where
 * Begin admits it or holds it back. An admitted request stores its name in _sceneName and runs one
 * coroutine, which strings together the delay, Progress, LoadAndWait and Finish. m_running is set
 * at the start of that coroutine and cleared in Finish alone, so a path that left out Finish would
 * hold back later requests. What is drawn comes from the camera, quad and material that Awake
 * prepares.
 */
#include "ui/TransitionManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "services/AnalyticService.h"
#include "ui/popups/PopupHelper.h"

using engine::Renderer;

void TransitionManager::Awake() {
    Singleton<TransitionManager>::Awake();
    // A duplicate leaves before it makes a second overlay camera and quad.
    if (IsDuplicate()) return;
    engine::GameObject* go = gameObject();
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) camera = go->AddComponent<engine::Camera>();
    // Drawn above every scene camera, and only the overlay's layer.
    camera->SetIsMain(false);
    camera->SetClearFlags(engine::CameraClearFlags::Nothing);
    camera->SetDepth(100);
    camera->SetCullingMask(1u << Renderer::kOverlayRenderLayer);
    _camera = camera;
    auto* mesh = GetComponent<engine::MeshRenderer>();
    if (!mesh) mesh = go->AddComponent<engine::MeshRenderer>();
    mesh->SetRenderLayer(Renderer::kOverlayRenderLayer);
    _meshRenderer = mesh;
    _material = std::make_shared<engine::Material>();
    _material->SetColor(engine::Color{0, 0, 0, 1});
    _material->SetFloat("_Progress", 0);
    // A plain fade: "_Progress" is the black's opacity.
    _material->SetShader([](const engine::Material& m, engine::MeshGeometry& g) {
        const float a = engine::Mathf::Clamp01(m.GetFloat("_Progress"));
        g.colors.assign(g.positions.size(), engine::Color{0, 0, 0, a});
    });
    mesh->SetMaterial(_material);
    // Half sizes with a margin: an orthographic size of 5 and an aspect of 0.5 give h 6 and w 4,
    // against a view of 5 by 2.5.
    const float h = camera->orthographicSize() + 1;
    const float w = h * camera->aspect() + 1;
    engine::Mesh quad;
    quad.vertices = {{-w, -h, 0}, {-w, h, 0}, {w, -h, 0}, {w, h, 0}};
    quad.uv = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    quad.triangles = {0, 1, 2, 3, 2, 1};
    mesh->SetMesh(std::move(quad));
    ShowOverlay(false);
}

float TransitionManager::progress() const { return _material ? _material->GetFloat("_Progress") : 0.f; }

bool TransitionManager::overlayVisible() const {
    const engine::MeshRenderer* mesh = _meshRenderer.Get();
    return mesh && mesh->enabled();
}

void TransitionManager::ShowOverlay(bool show) {
    if (engine::Camera* c = _camera.Get()) c->SetEnabled(show);
    if (engine::MeshRenderer* m = _meshRenderer.Get()) m->SetEnabled(show);
}

void TransitionManager::LoadScene(const std::string& sceneName, bool isHasAnim) {
    // Logged on request, before Begin decides whether the transition runs at once.
    if (sceneName == "Game")
        AnalyticService::Instance()->LogEvent("ingame_scene", std::nullopt, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
    TransitionManager* self = Instance();
    if (isHasAnim)
        self->TransitionScene(sceneName, true, 2.f);
    else
        self->TransitionScene(sceneName);
}

void TransitionManager::LoadMainMenuSnece() { LoadScene("MainMenu", false); }

void TransitionManager::LoadGamePlayScene() {
    PopupHelper::LoadingAnim() = {};
    LoadScene("Game", true);
}

// Goes straight to the scene manager: no overlay, no queue, no event and no OnFinished.
void TransitionManager::LoadGamePlayNow() { engine::SceneManager::LoadScene("Game"); }

void TransitionManager::ReloadScene() { LoadScene(engine::SceneManager::ActiveSceneName(), false); }

bool TransitionManager::Begin(const std::string& sceneName, bool isHasAnim, float timeAnim) {
    if (!m_running) return true;
    // A repeat of the scene under way leaves m_pending as it was; a different name overwrites it.
    if (sceneName == _sceneName)
        engine::Log::Warning("transition to " + sceneName + " is already running");
    else
        m_pending = Pending{sceneName, isHasAnim, timeAnim};
    return false;
}

void TransitionManager::TransitionScene(const std::string& sceneName) {
    if (!Begin(sceneName, false, 0)) return;
    _sceneName = sceneName;
    StartCoroutine(PlainTransition());
}

// The flag is not read: this overload runs the animated form whatever it is given.
void TransitionManager::TransitionScene(const std::string& sceneName, bool, float timeAnim) {
    if (!Begin(sceneName, true, timeAnim)) return;
    _sceneName = sceneName;
    StartCoroutine(AnimTransition(timeAnim));
}

engine::Routine TransitionManager::Progress(float duration, bool reverse) {
    // Moved for each cover and uncover, so after a load the quad is centred on the new scene's
    // main camera.
    if (engine::Camera* main = engine::Camera::main()) transform()->SetPosition(main->transform()->position());
    const float start = reverse ? 1.f : 0.f;
    const float delta = reverse ? -1.f : 1.f;
    _material->SetFloat("_Progress", start);
    co_await engine::NextFrame();
    float elapsed = 0;
    for (;;) {
        elapsed += engine::Time::unscaledDeltaTime();
        // Tested before the division, so a duration of 0 goes straight to the end value. With a
        // duration of 0.5 and 0.2 elapsed, a cover writes 0.4 and an uncover 0.6.
        if (elapsed >= duration) break;
        _material->SetFloat("_Progress", start + delta * elapsed / duration);
        co_await engine::NextFrame();
    }
    _material->SetFloat("_Progress", start + delta);
}

engine::Routine TransitionManager::LoadAndWait() {
    const std::string name = _sceneName;
    // A failed load returns instead of waiting for a name that would not become active; the caller
    // then carries on to Finish.
    if (!engine::SceneManager::LoadScene(name)) {
        engine::Log::Error("no scene named " + name);
        co_return;
    }
    while (engine::SceneManager::ActiveSceneName() != name) co_await engine::NextFrame();
}

void TransitionManager::Finish() {
    // Cleared first, so that the hook and the queued request below can start a transition of their
    // own.
    m_running = false;
    if (OnFinished()) {
        // Moved out and emptied before the call, so a hook that the callback itself sets is kept
        // for the next transition.
        auto finished = std::move(OnFinished());
        OnFinished() = nullptr;
        finished();
    }
    if (m_pending) {
        const Pending next = *std::exchange(m_pending, std::nullopt);
        if (next.isHasAnim)
            TransitionScene(next.sceneName, true, next.timeAnim);
        else
            TransitionScene(next.sceneName);
    }
}

engine::Routine TransitionManager::PlainTransition() {
    m_running = true;
    float delay = Delay();
    while (delay > 0) {
        co_await engine::NextFrame();
        delay -= engine::Time::unscaledDeltaTime();
    }
    ShowOverlay(true);
    co_await Progress(Duration(), false);
    co_await LoadAndWait();
    co_await Progress(Duration(), true);
    ShowOverlay(false);
    Finish();
}

engine::Routine TransitionManager::AnimTransition(float timeAnim) {
    m_running = true;
    float delay = Delay();
    while (delay > 0) {
        co_await engine::NextFrame();
        delay -= engine::Time::unscaledDeltaTime();
    }
    ShowOverlay(true);
    co_await Progress(Duration(), false);
    if (OnAnim()) OnAnim()();
    co_await Progress(Duration(), true);
    ShowOverlay(false);
    co_await engine::WaitForSeconds(timeAnim);
    co_await LoadAndWait();
    Finish();
}
