/*
 * Keeps the world's quality level and derives the particle share from it.
 */
#include "engine/core/QualitySettings.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

namespace {

struct QualityState {
    int level = 5;
};

}  // namespace

int QualitySettings::GetQualityLevel() { return CurrentWorld().Get<QualityState>().level; }

void QualitySettings::SetQualityLevel(int level) {
    // Clamping keeps the level a valid index for both six-entry tables: 9 becomes 5, and -1
    // becomes 0.
    CurrentWorld().Get<QualityState>().level = std::clamp(level, 0, static_cast<int>(names.size()) - 1);
}

float QualitySettings::particleBudget() {
    static constexpr std::array<float, 6> budget{0.25f, 0.4f, 0.6f, 0.8f, 1.f, 1.f};
    return budget[static_cast<size_t>(GetQualityLevel())];
}

}  // namespace engine
