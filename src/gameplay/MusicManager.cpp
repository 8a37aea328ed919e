/*
 * Drives a single audio source for the level's song and for clips passed in directly. Both
 * PlayMusic forms set the clip first and then start the Play routine, which waits at least a frame
 * before sound begins. Every method reaches the source through FindSource and does nothing, or
 * returns zero, when there is none.
 */
#include "gameplay/MusicManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "progress/GameDataManager.h"

// Looks the component up on first need, so methods called before Start work as well.
engine::AudioSource* MusicManager::FindSource() {
    if (!m_audioSource) m_audioSource = GetComponent<engine::AudioSource>();
    return m_audioSource.Get();
}

float MusicManager::TimeCurrent() {
    engine::AudioSource* source = FindSource();
    return source ? source->time() : 0.f;
}

void MusicManager::LoadMusic() {
    engine::AudioSource* source = FindSource();
    if (!source) return;
    if (source->clip() != GameDataManager::Audio()) source->SetClip(GameDataManager::Audio());
    source->SetLoop(false);
}

void MusicManager::PlayMusic(float Volume) {
    LoadMusic();
    engine::AudioSource* source = FindSource();
    // m_isPlaying covers the wait inside Play, when the source is not yet playing. Without it a
    // second call in that gap would start a second routine.
    if (!source || source->isPlaying() || m_isPlaying || !source->clip()) return;
    m_musicDurationTime = source->clip()->length();
    m_isPlaying = true;
    StartCoroutine(Play(0, Volume));
}

// Replaces the clip even while another plays and leaves m_isPlaying alone; Play then stops and
// restarts the source.
void MusicManager::PlayMusic(std::shared_ptr<engine::AudioClip> audio) {
    engine::AudioSource* source = FindSource();
    if (!source) return;
    source->SetClip(std::move(audio));
    source->SetLoop(false);
    StartCoroutine(Play(0, 1));
}

namespace {
// Clang 14 crashes at -O2 splitting a coroutine that awaits two awaiter types in the two
// arms of a branch; awaiting one nested routine of either kind keeps the same frames.
engine::Routine WaitSeconds(float seconds) { co_await engine::WaitForSeconds(seconds); }
engine::Routine WaitFrame() { co_await engine::NextFrame(); }
}  // namespace

engine::Routine MusicManager::Play(float TimeWait, float Volume) {
    engine::Routine wait = TimeWait > 0 ? WaitSeconds(TimeWait) : WaitFrame();
    co_await std::move(wait);
    // Fetched after the wait, since the source may have gone in the meantime.
    engine::AudioSource* source = FindSource();
    if (!source) co_return;
    if (source->isPlaying()) source->Stop();
    source->SetVolume(Volume);
    source->Play();
    m_musicDurationTime = source->length();
}

void MusicManager::StopMusic() {
    if (engine::AudioSource* source = FindSource()) {
        m_isPlaying = false;
        source->Stop();
    }
}

void MusicManager::PauseMusic() {
    if (engine::AudioSource* source = FindSource()) source->Pause();
}

void MusicManager::ResumeMusic() {
    if (engine::AudioSource* source = FindSource(); source && source->clip()) source->UnPause();
}

float MusicManager::GetMusicDuration() {
    engine::AudioSource* source = FindSource();
    return source && source->clip() ? source->clip()->length() : 0.f;
}

void MusicManager::ResetMe() {
    if (engine::AudioSource* source = FindSource()) {
        source->Stop();
        source->SetClip(nullptr);
    }
}
