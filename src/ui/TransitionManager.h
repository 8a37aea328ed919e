#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "services/Singleton.h"

namespace engine {
class Camera;
class Material;
class MeshRenderer;
}  // namespace engine

// Every scene change goes through here: a full-screen black overlay covers the screen
// (after Delay, over Duration of unscaled time), holds while the next scene loads, and
// uncovers. The animated form covers and uncovers first, keeps the old scene up for a
// hold of scaled time, then cuts to the new scene. A persistent scene singleton with its
// own overlay camera and quad (made on first use if the service scene has none); its
// routines run on it, so they survive the load they cause. A request made while a
// transition is running waits for it to end (the last one wins); one for the scene
// already being loaded is dropped, so a second tap does not load it twice.
class TransitionManager : public Singleton<TransitionManager> {
public:
    // Seconds of unscaled time before the overlay starts to cover, and for one cover or
    // uncover. Kept in the world, as are the two hooks.
    static float& Delay() { return Kept().Delay; }
    static float& Duration() { return Kept().Duration; }
    // Invoked once when a transition has ended, then cleared.
    static std::function<void()>& OnFinished() { return Kept().OnFinished; }
    // Invoked at the midpoint of every animated transition; never cleared here.
    static std::function<void()>& OnAnim() { return Kept().OnAnim; }

    static void LoadScene(const std::string& sceneName, bool isHasAnim);
    static void LoadMainMenuSnece();
    static void LoadGamePlayScene();
    static void LoadGamePlayNow();
    static void ReloadScene();

    void TransitionScene(const std::string& sceneName);
    void TransitionScene(const std::string& sceneName, bool isHasAnim, float timeAnim);

    // The overlay's cover, 0 (nothing) to 1 (all black).
    float progress() const;
    bool isTransitioning() const { return m_running; }
    bool overlayVisible() const;

    void Awake() override;

    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    std::shared_ptr<engine::Material> _material;
    std::string _sceneName;

private:
    struct KeptState {
        float Delay = 0.1f;
        float Duration = 0.5f;
        std::function<void()> OnFinished;
        std::function<void()> OnAnim;
    };
    static KeptState& Kept() { return engine::CurrentWorld().Get<KeptState>(); }
    engine::Routine Progress(float duration, bool reverse);
    engine::Routine PlainTransition();
    engine::Routine AnimTransition(float timeAnim);
    engine::Routine LoadAndWait();
    void ShowOverlay(bool show);
    // False when the request was queued or dropped behind a running transition.
    bool Begin(const std::string& sceneName, bool isHasAnim, float timeAnim);
    void Finish();
    bool m_running = false;
    struct Pending {
        std::string sceneName;
        bool isHasAnim = false;
        float timeAnim = 0;
    };
    std::optional<Pending> m_pending;
};
