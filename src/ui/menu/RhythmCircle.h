#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "content/reader/NoteData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/PageType.h"

class CircleEffectUI;

// Pulses the menu's three circles on the notes of the song being previewed: the notes are
// generated once per song and replayed each time the preview loops. The pulses follow the
// preview player's clock (the position being heard), not the frame clock, which runs ahead
// of the sound by the output's latency and drifts from it; with no preview playing they
// fall back to the frame clock. A component of the menu; its pending pulses die with it.
class RhythmCircle : public engine::Component {
public:
    engine::Ref<CircleEffectUI> _smallCircle;
    engine::Ref<CircleEffectUI> _normalCirle;
    engine::Ref<CircleEffectUI> _bigCircle;
    // Called with each note as its pulse starts (the ring-against-sound measurement).
    std::function<void(const Korvalin::Data::NoteData&)> m_onPulse;

    void OnTrack();
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool isTrack() const { return _isTrack; }
    int32_t songCurrent() const { return _songCurrent; }
    const std::vector<Korvalin::Data::NoteData>& noteDatas() const { return _noteDatas; }

private:
    void OnReviewSong(int32_t id, PageType type, bool isOn);
    void Pulse(const Korvalin::Data::NoteData& note);

    // The preview position (seconds) this frame, or the frame clock's since OnTrack.
    double TrackTime();

    std::vector<Korvalin::Data::NoteData> _noteDatas;
    size_t m_nextNote = 0;
    double m_lastTime = 0;
    double m_elapsed = 0;
    float _timeSong = 0;
    bool _isTrack = false;
    int32_t _songCurrent = 100000;
};
