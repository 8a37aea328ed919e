#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/DumpPrefs.h"
#include "app/scenes/GameLaunch.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace {

// A spinning object that reports its progress: the engine demo until real scenes exist.
class DemoSpinner : public engine::Component {
public:
    void Update() override {
        auto e = transform()->localEulerAngles();
        e.z += 90.f * engine::Time::deltaTime();
        transform()->SetLocalEulerAngles(e);
        if (engine::Time::frameCount() % 60 == 0)
            engine::Log::Info("demo: frame " + std::to_string(engine::Time::frameCount()) + ", angle " +
                              std::to_string(static_cast<int>(e.z) % 360));
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (auto code = DumpPrefs::RunIfAsked(argc, argv, std::cout, std::cerr)) return *code;
    if (auto code = GameLaunch::RunIfAsked(argc, argv, std::cout, std::cerr)) return *code;
    long frames = 300;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
    }
    engine::SceneManager::RegisterScene("Demo", [](engine::Scene& scene) {
        scene.CreateGameObject("Spinner")->AddComponent<DemoSpinner>();
    });
    engine::SceneManager::LoadSceneNow("Demo");
    engine::App app;
    const auto ran = app.RunFrames(frames, 1.f / 60.f);
    engine::Log::Info("demo: ran " + std::to_string(ran) + " frames headless");
    engine::SceneManager::Shutdown();
    return 0;
}
