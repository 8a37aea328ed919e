/*
 * Looks up effects by name in two lists, one with a single clip per entry and one with several to
 * pick from, and plays them on one shared source. Names of played effects collect until TakePlayed
 * empties the list.
 */
#include "ui/SoundManager.h"

#include <random>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "progress/GamePrefs.h"
#include "services/Development.h"
#include "engine/core/World.h"

engine::AudioSource* SoundManager::Source() {
    // Looked up on first use and kept, unless a source was already assigned.
    if (!m_audioSource) m_audioSource = GetComponent<engine::AudioSource>();
    return m_audioSource.Get();
}

void SoundManager::PlaySoundEffect(const std::string& name) {
    if (!GamePrefs::SoundEnabled()) return;
    for (const auto& info : m_listSoundInfo) {
        if (info.m_name != name) continue;
        if (info.m_clip) {
            if (engine::AudioSource* source = Source()) source->PlayOneShot(info.m_clip);
            if (m_played.size() < 64) m_played.push_back(name);
            return;
        }
        // The first entry with the name decides; without a clip it ends in the error log.
        break;
    }
    Development::Log("Audio clip not found!!!", LogType::Error);
}

void SoundManager::PlayRandomSoundEffect(const std::string& name) {
    if (!GamePrefs::SoundEnabled()) return;
    struct RandomSlot {
        std::mt19937 rng{std::random_device{}()};
    };
    // One generator per world, seeded when its slot is created.
    auto& rng = engine::CurrentWorld().Get<RandomSlot>().rng;
    for (const auto& info : m_listSoundRandomInfo) {
        if (info.m_name != name || info.m_listClip.empty()) continue;
        // Both bounds are inclusive, hence size minus one; empty lists were skipped above, so it
        // cannot wrap.
        std::uniform_int_distribution<size_t> pick(0, info.m_listClip.size() - 1);
        // A null pick moves on to the next entry of that name.
        if (const auto& clip = info.m_listClip[pick(rng)]) {
            if (engine::AudioSource* source = Source()) source->PlayOneShot(clip);
            if (m_played.size() < 64) m_played.push_back(name);
            return;
        }
    }
}

std::vector<std::string> SoundManager::TakePlayed() { return std::exchange(m_played, {}); }
