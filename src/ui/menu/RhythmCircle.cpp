#include "ui/menu/RhythmCircle.h"

#include <exception>

#include "common/GameObjectHelper.h"
#include "content/reader/NoteGeneration.h"
#include "engine/core/GameObject.h"
#include "gameplay/EventHanlder.h"
#include "progress/GameDataManager.h"
#include "services/Development.h"
#include "ui/menu/CircleEffectUI.h"

void RhythmCircle::Awake() { EventHanlder::onReviewSong().Add(this, &RhythmCircle::OnReviewSong); }

void RhythmCircle::OnDestroy() {
    GameObjectHelper::KillTweens(gameObject());
    EventHanlder::onReviewSong().Remove(this, &RhythmCircle::OnReviewSong);
}

void RhythmCircle::OnReviewSong(int32_t id, PageType, bool isOn) {
    _timeSong = GameDataManager::TotalSecondMusic();
    if (id == _songCurrent) {
        GameObjectHelper::KillTweens(gameObject());
        _isTrack = false;
        if (!isOn) return;
    } else {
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
                [this](std::vector<Korvalin::Data::NoteData> notes) { _noteDatas = std::move(notes); },
                [](const std::string& error) { Development::Log(error, LogType::Warning); });
        } catch (const std::exception& e) {
            // A damaged chart costs the circles their pulses, never the menu.
            Development::Log(std::string("rhythm circles: ") + e.what(), LogType::Warning);
        }
    }
    engine::Ref<RhythmCircle> self(this);
    for (const Korvalin::Data::NoteData& note : _noteDatas)
        GameObjectHelper::DelayCall(gameObject(), note.timeAppear, [self, note] {
            if (RhythmCircle* r = self.Get()) r->Pulse(note);
        });
    _isTrack = true;
    // Without a length the pattern would repeat every frame.
    if (_timeSong > 0)
        GameObjectHelper::DelayCall(gameObject(), _timeSong, [self] {
            if (RhythmCircle* r = self.Get()) r->OnTrack();
        });
}

void RhythmCircle::Pulse(const Korvalin::Data::NoteData& note) {
    const bool shortNote = note.duration == 0;
    auto play = [shortNote](const engine::Ref<CircleEffectUI>& circle) {
        if (CircleEffectUI* c = circle.Get()) shortNote ? c->OnPlay() : c->OnPlay2();
    };
    if (note.stringIndex == 0) {
        play(_smallCircle);
    } else {
        play(_normalCirle);
        play(_bigCircle);
    }
}
