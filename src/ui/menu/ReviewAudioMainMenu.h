#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// The menu's one preview player: a card's preview plays through it, so starting one stops
// any other. Follows the music switch at once. A component of the menu scene; instance()
// reads as empty once it is gone.
class ReviewAudioMainMenu : public engine::Component {
public:
    static engine::Ref<ReviewAudioMainMenu>& instance() { return engine::CurrentWorld().Get<Kept>().instance; }

    // Plays `clip` from its start, stopping what played before.
    void OnMusic(std::shared_ptr<engine::AudioClip> clip);
    void OnPause();
    void OnSettingMusic(bool isOn);
    engine::AudioSource* AudioSource();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Kept {
        engine::Ref<ReviewAudioMainMenu> instance;
    };
    engine::Ref<engine::AudioSource> _audioSource;
};
