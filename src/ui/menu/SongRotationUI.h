#pragma once

#include "engine/core/Component.h"

// Spins a song card's disc clockwise while its preview plays. A component of the disc;
// lives with its card.
class SongRotationUI : public engine::Component {
public:
    float _speed = 30;

    void OnPlay() { _isPlay = true; }
    void OnStop() { _isPlay = false; }
    bool IsPlay() const { return _isPlay; }
    void Update() override;

private:
    bool _isPlay = false;
};
