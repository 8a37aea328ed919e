/*
 * Turns the notes of the previewed song into circle pulses. A review event stores the song's
 * length and calls OnTrack, which generates and sorts the notes and rewinds; Update then walks the
 * sorted list with m_nextNote and hands due notes to Pulse. GameDataManager must hold the chart
 * bytes and length before the event is raised, because both are read in the handler. A jump
 * backwards in time restarts the walk from the first note.
 */
#include "ui/menu/RhythmCircle.h"

#include <algorithm>
#include <exception>

#include "common/GameObjectHelper.h"
#include "content/reader/NoteGeneration.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "gameplay/EventHanlder.h"
#include "progress/GameDataManager.h"
#include "services/Development.h"
#include "ui/menu/CircleEffectUI.h"
#include "ui/menu/ReviewAudioMainMenu.h"

void RhythmCircle::Awake() { EventHanlder::onReviewSong().Add(this, &RhythmCircle::OnReviewSong); }

void RhythmCircle::OnDestroy() {
    GameObjectHelper::KillTweens(gameObject());
    EventHanlder::onReviewSong().Remove(this, &RhythmCircle::OnReviewSong);
}

void RhythmCircle::OnReviewSong(int32_t id, PageType, bool isOn) {
    _timeSong = GameDataManager::TotalSecondMusic();
    // Same song: switching off stops the tracking, switching on starts again from the top.
    if (id == _songCurrent) {
        GameObjectHelper::KillTweens(gameObject());
        _isTrack = false;
        if (!isOn) return;
    } else {
        // Cleared so that OnTrack generates notes from the new chart instead of reusing the old
        // ones.
        _isTrack = false;
        _songCurrent = id;
    }
    OnTrack();
}

void RhythmCircle::OnTrack() {
    GameObjectHelper::KillTweens(gameObject());
    if (!_isTrack) {
        const std::vector<uint8_t>& bytes = GameDataManager::FileBinalys();
        try {
            Korvalin::Data::NoteGeneration::LoadFileContent(
                bytes, Korvalin::Data::Difficulty::Easy,
                [this](std::vector<Korvalin::Data::NoteData> notes) {
                    // Update stops at the first note not yet due, so the order must ascend;
                    // stable_sort keeps simultaneous notes in the order they were generated.
                    std::stable_sort(notes.begin(), notes.end(),
                                     [](const auto& a, const auto& b) { return a.timeAppear < b.timeAppear; });
                    _noteDatas = std::move(notes);
                },
                [](const std::string& error) { Development::Log(error, LogType::Warning); });
        } catch (const std::exception& e) {
            // A damaged chart costs the circles their pulses, never the menu.
            Development::Log(std::string("rhythm circles: ") + e.what(), LogType::Warning);
        }
    }
    m_nextNote = 0;
    m_elapsed = 0;
    // Read after m_elapsed is zeroed, as TrackTime falls back to it.
    m_lastTime = TrackTime();
    _isTrack = true;
}

double RhythmCircle::TrackTime() {
    ReviewAudioMainMenu* preview = ReviewAudioMainMenu::instance().Get();
    engine::AudioSource* source = preview ? preview->AudioSource() : nullptr;
    if (source && source->isPlaying()) return source->timePrecise();
    return m_elapsed;
}

void RhythmCircle::Update() {
    if (!_isTrack) return;
    m_elapsed += engine::Time::deltaTime();
    // Without a length the pattern would repeat every frame.
    if (_timeSong > 0 && m_elapsed >= _timeSong) m_elapsed -= _timeSong;
    // For a 30 s clip, going from 29.9 to 0.1 falls below 29.65 and rewinds; a backward jitter
    // under 0.25 s does not.
    const double now = TrackTime();
    // The preview looped (or the fallback clock wrapped): the pattern starts again.
    if (now < m_lastTime - 0.25) m_nextNote = 0;
    m_lastTime = now;
    // This frame is seen about half a frame after the position it started at.
    const double seen = now + 0.5 * engine::Time::unscaledDeltaTime();
    while (m_nextNote < _noteDatas.size() && _noteDatas[m_nextNote].timeAppear <= seen) {
        // A note at 10.0 seen at 10.1 pulses; seen at 10.4 it is skipped but still consumed.
        const double late = seen - _noteDatas[m_nextNote].timeAppear;
        const Korvalin::Data::NoteData& note = _noteDatas[m_nextNote++];
        // Notes passed long ago (a jump in the clock) are not played in a burst.
        if (late < 0.25) Pulse(note);
    }
}

void RhythmCircle::Pulse(const Korvalin::Data::NoteData& note) {
    if (m_onPulse) m_onPulse(note);
    const bool shortNote = note.duration == 0;
    auto play = [shortNote](const engine::Ref<CircleEffectUI>& circle) {
        if (CircleEffectUI* c = circle.Get()) shortNote ? c->OnPlay() : c->OnPlay2();
    };
    // String 0 pulses the small circle; other strings pulse the normal and big ones together.
    if (note.stringIndex == 0) {
        play(_smallCircle);
    } else {
        play(_normalCirle);
        play(_bigCircle);
    }
}
