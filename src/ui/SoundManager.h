#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

struct SoundInfo {
    std::string m_name;
    std::shared_ptr<engine::AudioClip> m_clip;
};

struct SoundRandomInfo {
    std::string m_name;
    std::vector<std::shared_ptr<engine::AudioClip>> m_listClip;
};

// Plays the game's sound effects by name, one-shot over its audio source, unless the
// player switched sounds off. Owned by GlobalManager's object; lives as long as it.
class SoundManager : public engine::Component {
public:
    std::vector<SoundInfo> m_listSoundInfo;
    std::vector<SoundRandomInfo> m_listSoundRandomInfo;
    engine::Ref<engine::AudioSource> m_audioSource;

    void PlaySoundEffect(const std::string& name);
    void PlayRandomSoundEffect(const std::string& name);
    // The names played since the last call (tests, the autoplay report); kept small.
    std::vector<std::string> TakePlayed();

private:
    engine::AudioSource* Source();
    std::vector<std::string> m_played;
};
