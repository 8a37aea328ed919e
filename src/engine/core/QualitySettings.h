#pragma once

#include <array>
#include <string>

namespace engine {

// The graphics quality level, 0 (Fastest) to 5 (Fantastic, the default: the game as
// designed). Lower levels thin out particle effects and leave out the renderers marked for
// a higher level (Renderer::SetMinQualityLevel); the level lives in the world.
class QualitySettings {
public:
    static constexpr std::array<const char*, 6> names{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

    static int GetQualityLevel();
    // Out-of-range levels are clamped, as a platform's quality list would.
    static void SetQualityLevel(int level);
    static std::string levelName() { return names[static_cast<size_t>(GetQualityLevel())]; }

    // The share of each particle system's maxParticles this level lets live (1 at Beautiful
    // and above).
    static float particleBudget();
};

}  // namespace engine
