#pragma once

#include <cstdint>
#include <vector>

#include "content/reader/NoteData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/PageType.h"

class CircleEffectUI;

// Pulses the menu's three circles on the notes of the song being previewed: the notes are
// generated once per song and replayed each time the preview loops. A component of the
// menu; its pending pulses die with it.
class RhythmCircle : public engine::Component {
public:
    engine::Ref<CircleEffectUI> _smallCircle;
    engine::Ref<CircleEffectUI> _normalCirle;
    engine::Ref<CircleEffectUI> _bigCircle;

    void OnTrack();
    void Awake() override;
    void OnDestroy() override;

    bool isTrack() const { return _isTrack; }
    int32_t songCurrent() const { return _songCurrent; }
    const std::vector<Korvalin::Data::NoteData>& noteDatas() const { return _noteDatas; }

private:
    void OnReviewSong(int32_t id, PageType type, bool isOn);
    void Pulse(const Korvalin::Data::NoteData& note);

    std::vector<Korvalin::Data::NoteData> _noteDatas;
    float _timeSong = 0;
    bool _isTrack = false;
    int32_t _songCurrent = 100000;
};
