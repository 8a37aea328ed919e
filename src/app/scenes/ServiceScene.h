#pragma once

#include <string>

namespace engine {
class Scene;
}

// The first scene: the services (start-up, analytics, ads, attribution), the app-wide
// Manager and TransitionManager, and the hand-over to "Loading" once start-up has run.
// Registers every scene of the flow ("Service", "Loading", "MainMenu", "Game").
namespace ServiceScene {

struct Options {
    // Build settings to read in place of assets/BuildGame/BuildSetting.json.
    std::string settingsFile;
    // Overrides the settings' content_url.
    std::string contentUrl;
};

void Register(const Options& options);
void Build(engine::Scene& scene, const Options& options);

// The content server address the run uses: the override, else the settings' content_url,
// else the installed songs folder through file://.
std::string ContentUrl(const std::string& fromSettings, const std::string& override);

}  // namespace ServiceScene
